#include "app/CommandLine.h"

#include "platform/input/InputScript.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string_view>

namespace
{

struct WindowSize {
    std::string_view scaleText;
    std::string_view sizeText;
    double scale;
};

constexpr WindowSize kWindowSizes[] = {
    {"1", "1280x960", 1.0},
    {"0.8", "1024x768", 0.8},
    {"0.5", "640x480", 0.5},
};

template <typename Number> std::optional<Number> wholeNumber(std::string_view text, Number lowest)
{
    Number value{};
    auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || fault != std::errc{} || end != text.data() + text.size() || value < lowest)
        return std::nullopt;
    return value;
}

std::optional<double> scaleNamed(std::string_view text)
{
    for (const auto& size : kWindowSizes) {
        if (text == size.scaleText || (size.scale == 1.0 && text == "1.0"))
            return size.scale;
    }
    return std::nullopt;
}

std::optional<double> scaleOfSize(std::string_view text)
{
    for (const auto& size : kWindowSizes) {
        if (text == size.sizeText)
            return size.scale;
    }
    return std::nullopt;
}

std::optional<std::vector<int>> frameList(std::string_view text)
{
    std::vector<int> frames;
    while (true) {
        auto comma = text.find(',');
        auto frame = wholeNumber<int>(text.substr(0, comma), 1);
        if (!frame)
            return std::nullopt;
        frames.push_back(*frame);
        if (comma == std::string_view::npos)
            return frames;
        text.remove_prefix(comma + 1);
    }
}

// The file's text; nullopt with the reason in *why. A folder opens as a stream that reads as empty.
std::optional<std::string> readFile(const std::string& path, std::string* why)
{
    std::error_code fault;
    if (std::filesystem::is_directory(path, fault)) {
        *why = ": it is a folder";
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        why->clear();
        return std::nullopt;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Why the replay cannot be written to path, checked before the run rather than after its play; nullopt
// when it can be tried.
std::optional<std::string> recordPathFault(const std::string& path)
{
    std::error_code fault;
    if (std::filesystem::is_directory(path, fault))
        return "--record needs a file, and \"" + path + "\" is a folder";
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty())
        return std::nullopt;
    const std::filesystem::file_status status = std::filesystem::status(folder, fault);
    if (status.type() == std::filesystem::file_type::directory)
        return std::nullopt;
    const std::string said = "--record \"" + path + "\": the folder \"" + folder.string() + "\" ";
    if (status.type() == std::filesystem::file_type::not_found)
        return said + "does not exist";
    return said + (fault ? "cannot be reached (" + fault.message() + ")" : "is not a folder");
}

} // namespace

std::optional<CommandLine> parseCommandLine(int argc, const char* const* argv, std::string* error)
{
    CommandLine commandLine;
    auto fail = [&](const std::string& reason) {
        *error = reason;
        return std::nullopt;
    };
    for (int i = 0; i < argc; ++i) {
        std::string_view argument = argv[i];
        std::string_view option = argument;
        std::optional<std::string_view> value;
        if (auto equals = argument.find('=');
            argument.starts_with("--") && equals != std::string_view::npos) {
            option = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        auto takesValue = option == "--scale" || option == "--size" || option == "--seed" ||
                          option == "--frames" || option == "--input" || option == "--screenshot" ||
                          option == "--screenshot-dir" || option == "--request-scene" ||
                          option == "--record" || option == "--verify-replay" || option == "--replay" ||
                          option == "--write-audio";
        if (takesValue && !value) {
            if (i + 1 >= argc)
                return fail("option " + std::string(option) + " needs a value");
            value = argv[++i];
        } else if (!takesValue && value) {
            return fail("option " + std::string(option) + " takes no value");
        }
        std::string shown = value ? std::string(*value) : std::string{};

        if (option == "--help" || option == "-h") {
            commandLine.help = true;
        } else if (option == "--list-songs") {
            commandLine.listSongs = true;
        } else if (option == "--records") {
            commandLine.records = true;
        } else if (option == "--headless") {
            commandLine.run.headless = true;
        } else if (option == "--draw-all") {
            commandLine.run.drawAll = true;
        } else if (option == "--scale" || option == "--size") {
            auto scale = option == "--scale" ? scaleNamed(*value) : scaleOfSize(*value);
            if (!scale)
                return fail(option == "--scale"
                                ? "--scale must be 1, 0.8 or 0.5, not \"" + shown + "\""
                                : "--size must be 1280x960, 1024x768 or 640x480, not \"" + shown + "\"");
            commandLine.run.windowScale = *scale;
        } else if (option == "--seed") {
            auto seed = wholeNumber<std::uint32_t>(*value, 0);
            if (!seed)
                return fail("--seed must be a whole number from 0 to 4294967295, not \"" + shown + "\"");
            commandLine.run.seed = *seed;
        } else if (option == "--frames") {
            auto frames = wholeNumber<int>(*value, 0);
            if (!frames)
                return fail("--frames must be a whole number of frames (0 = no limit), not \"" + shown +
                            "\"");
            commandLine.run.frameLimit = *frames;
        } else if (option == "--input") {
            std::string why;
            auto script = readFile(shown, &why);
            if (!script)
                return fail("cannot read the input script \"" + shown + "\"" + why);
            std::string scriptError;
            if (!platform::InputScript::parse(*script, &scriptError))
                return fail(shown + ": " + scriptError);
            commandLine.run.inputScript = std::move(*script);
        } else if (option == "--screenshot") {
            auto frames = frameList(*value);
            if (!frames)
                return fail("--screenshot must be frame numbers from 1, separated by commas, not \"" + shown +
                            "\"");
            commandLine.run.screenshotFrames = std::move(*frames);
        } else if (option == "--screenshot-dir") {
            if (shown.empty())
                return fail("--screenshot-dir needs a folder");
            commandLine.run.screenshotDir = shown;
        } else if (option == "--request-scene") {
            auto scene = wholeNumber<int>(*value, std::numeric_limits<int>::min());
            if (!scene)
                return fail("--request-scene must be a whole number, not \"" + shown + "\"");
            commandLine.requestScene = *scene;
        } else if (option == "--record" || option == "--verify-replay" || option == "--replay") {
            if (shown.empty())
                return fail(std::string(option) + " needs a file");
            if (option == "--record")
                if (auto fault = recordPathFault(shown))
                    return fail(*fault);
            (option == "--record"          ? commandLine.recordPath
             : option == "--verify-replay" ? commandLine.verifyReplay
                                           : commandLine.watchReplay) = shown;
        } else if (option == "--write-audio") {
            if (shown.empty())
                return fail("--write-audio needs a file");
            commandLine.run.audioOutputPath = shown;
        } else {
            return fail("unknown option \"" + std::string(argument) + "\"");
        }
    }
    // A window's sound goes to the device as it is played; only a headless run mixes every sample itself.
    if (!commandLine.run.audioOutputPath.empty() && !commandLine.run.headless)
        return fail("--write-audio needs --headless");
    if (!commandLine.watchReplay.empty() &&
        (!commandLine.recordPath.empty() || !commandLine.verifyReplay.empty()))
        return fail(
            "--replay shows a replay: it records none and verifies none (no --record or --verify-replay)");
    return commandLine;
}

std::string usageText()
{
    return "Usage: ferionda [OPTION]...\n"
           "Without a window size option the launcher dialog asks for one.\n"
           "\n"
           "  --scale 1|0.8|0.5        window size as a factor of 1280x960\n"
           "  --size 1280x960|1024x768|640x480\n"
           "                           window size in pixels\n"
           "  --headless               run without a window, audio device or real clock\n"
           "  --seed N                 seed of the random numbers (default 1)\n"
           "  --frames N               headless: stop after N frames (default 0: no limit)\n"
           "  --input FILE             headless: input script, one line per frame range:\n"
           "                           FIRST[-LAST] KEY..., keys Z X C ENTER ESC LSHIFT LCTRL UP DOWN\n"
           "                           LEFT RIGHT PAD_A PAD_B PAD_X PAD_Y PAD_L PAD_R PAD_START\n"
           "                           PAD_BACK PAD_UP PAD_DOWN PAD_LEFT PAD_RIGHT; '#' comments\n"
           "  --screenshot N[,N...]    write the pictures of these frames as PNG files\n"
           "  --screenshot-dir DIR     folder of the PNG files (default: the current folder)\n"
           "  --record FILE            write the replay of the run's first play to FILE (not to the\n"
           "                           replay folder)\n"
           "  --verify-replay FILE     play the replay FILE headless and check its state hashes; exit\n"
           "                           0 all match, 1 desync, 2 song missing or different, 3 invalid file\n"
           "  --list-songs             print the songs as the song wheel numbers them and exit, one\n"
           "                           line each, tab-separated: number, name, format, length in\n"
           "                           seconds, path; a song that does not decode has \"unreadable\"\n"
           "                           as its length and the reason as a sixth field\n"
           "  --records                print the records and exit, one song a line, tab-separated:\n"
           "                           name, best level, PERFECT, CONGRATULATIONS or -, plays, last\n"
           "                           played (UTC, ISO 8601)\n"
           "  --replay FILE            watch the replay FILE from its song's loading on (keys and pad do\n"
           "                           not steer it; hold Left Ctrl or C for 4x speed); Z or Enter on the\n"
           "                           result ends the run. Exit 0, or 1 when the play came out other\n"
           "                           than recorded, 2 song missing or different, 3 invalid file\n"
           "  --draw-all               headless: draw every frame, not only the screenshots\n"
           "  --write-audio FILE       headless: write the sound of the whole run to FILE as a 16-bit\n"
           "                           stereo 48 kHz WAV file\n"
           "  --help                   show this help\n";
}
