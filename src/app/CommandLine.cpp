/*
 * Turns the program's arguments into a CommandLine, or into one sentence saying why they are
 * refused. A single table holds each option's name, value shape, help text and action;
 * parseCommandLine looks an argument up there, gathers its values and runs the action, which
 * checks the value and stores it. An action answers with an empty string when it accepts and with
 * the reason when it refuses, and the first refusal ends the parse. Rules that involve several
 * options are checked only after the last argument, so the order of the options does not matter to
 * them. usageText builds the help from the same table.
 */
#include "app/CommandLine.h"

#include "platform/input/InputScript.h"
#include "platform/system/Utf8Path.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <string_view>

namespace
{

// One window size under its two spellings: scaleText is matched for --scale and sizeText for
// --size, and both lead to the same scale.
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

// Reads text as one decimal number that fills it completely. std::from_chars skips no spaces and
// takes no plus sign; for "12x" it stops at the x, so end falls short of the text's end and the
// answer is nullopt. A number too large for Number comes back as a fault, and an unsigned Number
// refuses a minus sign.
template <typename Number> std::optional<Number> wholeNumber(std::string_view text, Number lowest)
{
    Number value{};
    auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || fault != std::errc{} || end != text.data() + text.size() || value < lowest)
        return std::nullopt;
    return value;
}

// Compares spellings, not values: "0.80" is refused although it equals 0.8. "1.0" is the one extra
// spelling accepted.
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

// Reads "3,10" as {3, 10}, keeping the order and any duplicates. One bad item refuses the whole
// list, and so does an empty one, as in "3,,5" or "3,", because wholeNumber refuses empty text.
std::optional<std::vector<int>> frameList(std::string_view text)
{
    std::vector<int> frames;
    while (true) {
        auto comma = text.find(',');
        // On the last item comma is npos, and substr(0, npos) takes all that is left.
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
    // With an error_code the query does not throw. A path that cannot be examined counts as no
    // folder here, and opening it below decides.
    std::error_code fault;
    if (std::filesystem::is_directory(platform::PathFromUtf8(path), fault)) {
        *why = ": it is a folder";
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        // A failed open adds no reason, so why is emptied and the caller's message ends after the
        // file name.
        why->clear();
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file inserts nothing and sets the failbit of text, but str() still returns an empty
    // string, so an empty file counts as read.
    text << file.rdbuf();
    return text.str();
}

// Why the replay cannot be written to path, checked before the run rather than after its play; nullopt
// when it can be tried.
std::optional<std::string> recordPathFault(const std::string& path)
{
    std::error_code fault;
    if (std::filesystem::is_directory(platform::PathFromUtf8(path), fault))
        return "--record needs a file, and \"" + path + "\" is a folder";
    // A bare file name such as "run.rep" has no parent path: it goes to the current folder, and
    // there is no folder to check.
    const std::filesystem::path folder = platform::PathFromUtf8(path).parent_path();
    if (folder.empty())
        return std::nullopt;
    const std::filesystem::file_status status = std::filesystem::status(folder, fault);
    if (status.type() == std::filesystem::file_type::directory)
        return std::nullopt;
    const std::string said =
        "--record \"" + path + "\": the folder \"" + platform::Utf8FromPath(folder) + "\" ";
    // The type is asked before fault, because a missing folder can also leave an error in fault
    // and would then be reported as unreachable.
    if (status.type() == std::filesystem::file_type::not_found)
        return said + "does not exist";
    // With an error set the folder could not be examined, and the system's message says why;
    // without one, something other than a folder has that name.
    return said + (fault ? "cannot be reached (" + fault.message() + ")" : "is not a folder");
}

// Takes a file named by option into *path; a file it must be.
std::string takeFile(std::string_view option, const std::string& value, std::string* path)
{
    // An empty value can come from "--record=" or from an empty argument. The refusal leaves *path
    // as it was.
    if (value.empty())
        return std::string(option) + " needs a file";
    *path = value;
    return {};
}

// takeVideoSize splits an entry at its 'x' and uses both numbers unchecked, so each entry must
// stay WIDTHxHEIGHT in plain digits.
constexpr std::string_view kVideoSizes[] = {"1280x960", "1024x768", "640x480"};
// The position in this list is cast to platform::VideoQuality, so the order must follow that
// enumeration's values.
constexpr std::string_view kVideoQualities[] = {"fast", "standard", "fine"};

using Value = const std::string&;

// --export-video's two values, REPLAY and OUT.
std::string takeExport(CommandLine& line, Value value)
{
    // parseCommandLine joins the two values with a null character, which cannot occur inside an
    // argv string, so file names with spaces or any punctuation split correctly. The separator
    // must be there: without it npos + 1 wraps to 0 and both names would become the whole value.
    const auto apart = value.find('\0');
    line.exportVideo.replay = value.substr(0, apart);
    line.exportVideo.output = value.substr(apart + 1);
    if (line.exportVideo.replay.empty() || line.exportVideo.output.empty())
        return "--export-video needs a replay file and a video file";
    if (!platform::IsVideoFileName(line.exportVideo.output))
        return "--export-video writes a .webm, .mp4 or .mkv file, not \"" + line.exportVideo.output + "\"";
    // Set here, an export also satisfies the rule that --write-audio needs a headless run.
    line.run.headless = true;
    return {};
}

std::string takeVideoSize(CommandLine& line, Value value)
{
    const auto size = std::find(std::begin(kVideoSizes), std::end(kVideoSizes), value);
    if (size == std::end(kVideoSizes))
        return "--video-size must be 1280x960, 1024x768 or 640x480, not \"" + value + "\"";
    // For "1024x768" times is 4: the first four characters give 1024 and the text from position 5
    // gives 768. Only entries of kVideoSizes get this far, so both numbers can be dereferenced.
    const auto times = size->find('x');
    line.exportVideo.format.width = *wholeNumber<int>(size->substr(0, times), 1);
    line.exportVideo.format.height = *wholeNumber<int>(size->substr(times + 1), 1);
    // Remembers that a format was asked for, even if it equals the default, so that
    // parseCommandLine can refuse it without --export-video.
    line.exportVideo.formatChosen = true;
    return {};
}

std::string takeVideoQuality(CommandLine& line, Value value)
{
    const auto quality = std::find(std::begin(kVideoQualities), std::end(kVideoQualities), value);
    if (quality == std::end(kVideoQualities))
        return "--video-quality must be fast, standard or fine, not \"" + value + "\"";
    // "fine" is at position 2 and becomes the enumeration's value 2.
    line.exportVideo.format.quality =
        static_cast<platform::VideoQuality>(quality - std::begin(kVideoQualities));
    line.exportVideo.formatChosen = true;
    return {};
}

// The action of a flag of the command line or of the run: it sets the flag.
template <bool CommandLine::*flag> std::string raise(CommandLine& line, Value)
{
    // The flag is a template argument, so each flag gets a plain function of its own that fits the
    // table's action without a capture.
    line.*flag = true;
    return {};
}
template <bool platform::RunOptions::*flag> std::string raiseRun(CommandLine& line, Value)
{
    line.run.*flag = true;
    return {};
}

// Each row is name, argument, help and action. An empty argument makes a flag that takes no value,
// a space in it separates several values, and an empty help keeps the row out of the usage text.
// Rows appear in the help in this order.
constexpr CommandLineOption kOptions[] = {
    {"--scale", "1|0.8|0.5", "window size as a factor of 1280x960",
     [](CommandLine& line, Value value) -> std::string {
         const auto scale = scaleNamed(value);
         if (!scale)
             return "--scale must be 1, 0.8 or 0.5, not \"" + value + "\"";
         line.run.windowScale = *scale;
         return {};
     }},
    {"--size", "1280x960|1024x768|640x480", "window size in pixels",
     [](CommandLine& line, Value value) -> std::string {
         const auto scale = scaleOfSize(value);
         if (!scale)
             return "--size must be 1280x960, 1024x768 or 640x480, not \"" + value + "\"";
         // --scale and --size write the same field, so the later of the two on the command line
         // wins.
         line.run.windowScale = *scale;
         return {};
     }},
    {"--headless",
     {},
     "run without a window, audio device or real clock",
     raiseRun<&platform::RunOptions::headless>},
    {"--seed", "N", "seed of the random numbers (default 1)",
     [](CommandLine& line, Value value) -> std::string {
         // The 32-bit unsigned type sets the range: 4294967296 overflows and "-1" is not read at
         // all, so both are refused.
         const auto seed = wholeNumber<std::uint32_t>(value, 0);
         if (!seed)
             return "--seed must be a whole number from 0 to 4294967295, not \"" + value + "\"";
         line.run.seed = *seed;
         return {};
     }},
    {"--frames", "N", "headless: stop after N frames (default 0: no limit)",
     [](CommandLine& line, Value value) -> std::string {
         const auto frames = wholeNumber<int>(value, 0);
         if (!frames)
             return "--frames must be a whole number of frames (0 = no limit), not \"" + value + "\"";
         line.run.frameLimit = *frames;
         return {};
     }},
    {"--input", "FILE",
     "headless: input script, one line per frame range:\n"
     "FIRST[-LAST] KEY..., keys Z X C ENTER ESC LSHIFT LCTRL UP DOWN\n"
     "LEFT RIGHT BACKSPACE DELETE TAB R SLASH F3 HOME END PAGEUP PAGEDOWN\n"
     "PAD_A PAD_B PAD_X PAD_Y PAD_L PAD_R PAD_START PAD_BACK PAD_UP\n"
     "PAD_DOWN PAD_LEFT PAD_RIGHT, FOCUS_LOST\n"
     "(the window loses the focus), TEXT:WORDS (WORDS typed as text);\n"
     "'#' comments",
     [](CommandLine& line, Value value) -> std::string {
         std::string why;
         auto script = readFile(value, &why);
         if (!script)
             return "cannot read the input script \"" + value + "\"" + why;
         std::string scriptError;
         // Parsed only to report a faulty script before the run starts; the result is dropped and
         // the text itself is stored below.
         if (!platform::InputScript::parse(*script, &scriptError))
             return value + ": " + scriptError;
         line.run.inputScript = std::move(*script);
         return {};
     }},
    {"--screenshot", "N[,N...]", "write the pictures of these frames as PNG files",
     [](CommandLine& line, Value value) -> std::string {
         auto frames = frameList(value);
         if (!frames)
             return "--screenshot must be frame numbers from 1, separated by commas, not \"" + value + "\"";
         line.run.screenshotFrames = std::move(*frames);
         return {};
     }},
    {"--screenshot-dir", "DIR", "folder of the PNG files (default: the current folder)",
     [](CommandLine& line, Value value) -> std::string {
         if (value.empty())
             return "--screenshot-dir needs a folder";
         line.run.screenshotDir = value;
         return {};
     }},
    {"--record", "FILE",
     "write the replay of the run's first play to FILE (not to the\n"
     "replay folder)",
     [](CommandLine& line, Value value) -> std::string {
         // An empty value skips the folder check and goes to takeFile, which words that refusal.
         if (!value.empty()) {
             if (auto fault = recordPathFault(value))
                 return *fault;
         }
         return takeFile("--record", value, &line.recordPath);
     }},
    {"--verify-replay", "FILE",
     "play the replay FILE headless and check its state hashes; exit\n"
     "0 all match, 1 desync, 2 song missing or different, 3 invalid file",
     [](CommandLine& line, Value value) { return takeFile("--verify-replay", value, &line.verifyReplay); }},
    {"--list-songs",
     {},
     "print the songs as the song wheel numbers them and exit, one\n"
     "line each, tab-separated: number, name, format, length in\n"
     "seconds, path; a song that does not decode has \"unreadable\"\n"
     "as its length and the reason as a sixth field",
     raise<&CommandLine::listSongs>},
    {"--records",
     {},
     "print the records and exit, one song a line, tab-separated:\n"
     "name, best level, PERFECT, CONGRATULATIONS or -, plays, last\n"
     "played (UTC, ISO 8601)",
     raise<&CommandLine::records>},
    {"--replay", "FILE",
     "watch the replay FILE from its song's loading on (keys and pad do\n"
     "not steer it; hold Left Ctrl or C for 4x speed); Z or Enter on the\n"
     "result ends the run. Exit 0, or 1 when the play came out other\n"
     "than recorded, 2 song missing or different, 3 invalid file",
     [](CommandLine& line, Value value) { return takeFile("--replay", value, &line.watchReplay); }},
    {"--draw-all",
     {},
     "headless: draw every frame, not only the screenshots",
     raiseRun<&platform::RunOptions::drawAll>},
    {"--write-audio", "FILE",
     "headless: write the sound of the whole run to FILE as a 16-bit\n"
     "stereo 48 kHz WAV file",
     [](CommandLine& line, Value value) {
         return takeFile("--write-audio", value, &line.run.audioOutputPath);
     }},
    {"--export-video", "REPLAY OUT",
     "write the replay REPLAY's play, from its song's loading to the\n"
     "result panel, as the video file OUT with its sound: .webm (VP9,\n"
     "Opus), .mp4 (H.264, AAC) or .mkv (lossless FFV1, FLAC); exit 0,\n"
     "1 play other than recorded, 2 song missing or different, 3\n"
     "invalid replay, 4 the video cannot be written, 130 interrupted",
     takeExport},
    {"--video-size", "1280x960|1024x768|640x480", "the exported video's size (default 1280x960)",
     takeVideoSize},
    {"--video-quality", "fast|standard|fine",
     "the exported video's quality (default standard): fast is\n"
     "quicker and smaller, fine sharper and larger; .mkv is lossless",
     takeVideoQuality},
    {"--help", {}, "show this help", raise<&CommandLine::help>},
    // Not listed: the short form of --help, and a test's way into the fatal error path.
    {"-h", {}, {}, raise<&CommandLine::help>},
    {"--request-scene",
     "N",
     {},
     [](CommandLine& line, Value value) -> std::string {
         // The lowest int as the bound lets negative scene numbers through.
         const auto scene = wholeNumber<int>(value, std::numeric_limits<int>::min());
         if (!scene)
             return "--request-scene must be a whole number, not \"" + value + "\"";
         line.requestScene = *scene;
         return {};
     }},
};

// Only the full, exact name matches; abbreviations are unknown options. The pointer refers to the
// static table and stays valid.
const CommandLineOption* optionNamed(std::string_view name)
{
    for (const CommandLineOption& option : kOptions) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

// The column the help of every option starts in.
constexpr std::size_t kHelpColumn = 27;

} // namespace

// Counts the values from the help's own wording: "REPLAY OUT" has one space and means 2, "N" means
// 1, empty means 0. A space inside an argument text therefore changes how many arguments the
// parser consumes.
int CommandLineOption::valueCount() const
{
    if (argument.empty())
        return 0;
    return 1 + static_cast<int>(std::count(argument.begin(), argument.end(), ' '));
}

// Covers the whole table, including the rows that the usage text leaves out.
std::span<const CommandLineOption> commandLineOptions()
{
    return kOptions;
}

// Expects argv to begin at the first option, because element 0 is parsed like the others: the
// caller leaves the program's name out. On a refusal *error is set and the half-filled CommandLine
// is dropped; on success *error is not touched.
std::optional<CommandLine> parseCommandLine(int argc, const char* const* argv, std::string* error)
{
    CommandLine commandLine;
    auto fail = [&](const std::string& reason) {
        *error = reason;
        return std::nullopt;
    };
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument = argv[i];
        std::string_view name = argument;
        std::optional<std::string_view> value;
        // Only the first '=' splits, so "--record=a=b" names the file "a=b". Without the leading
        // "--" nothing is split: "-h=x" is looked up whole and is unknown.
        if (auto equals = argument.find('=');
            argument.starts_with("--") && equals != std::string_view::npos) {
            name = argument.substr(0, equals);
            value = argument.substr(equals + 1);
        }
        const CommandLineOption* option = optionNamed(name);
        if (!option)
            return fail("unknown option \"" + std::string(argument) + "\"");
        // Declared outside the branch below because value becomes a view into it and is read when
        // the action runs.
        std::string values;
        if (option->valueCount() > 1 && value)
            return fail("option " + std::string(name) + " takes its values as separate arguments");
        if (option->takesValue() && !value) {
            // The last value would sit at i + valueCount(). With i = 3 and two values that is 5,
            // so argc must be at least 6.
            if (i + option->valueCount() >= argc)
                return fail("option " + std::string(name) + " needs a value");
            // The following arguments are taken whatever they look like: in "--seed --headless"
            // the second is the seed's value, which its action then refuses. Advancing i keeps the
            // loop from reading them again as options.
            for (int taken = 0; taken < option->valueCount(); ++taken)
                values += (taken ? std::string(1, '\0') : std::string()) + argv[++i];
            value = values;
        } else if (!option->takesValue() && value) {
            return fail("option " + std::string(name) + " takes no value");
        }
        const std::string refused = option->action(commandLine, std::string(value.value_or("")));
        if (!refused.empty())
            return fail(refused);
    }
    // A window's sound goes to the device as it is played; only a headless run mixes every sample itself.
    if (!commandLine.run.audioOutputPath.empty() && !commandLine.run.headless)
        return fail("--write-audio needs --headless");
    if (!commandLine.watchReplay.empty() &&
        (!commandLine.recordPath.empty() || !commandLine.verifyReplay.empty()))
        return fail(
            "--replay shows a replay: it records none and verifies none (no --record or --verify-replay)");
    const auto& exported = commandLine.exportVideo;
    // An empty output means that no export was asked for, since takeExport refuses an empty one.
    if (exported.formatChosen && exported.output.empty())
        return fail("--video-size and --video-quality are for --export-video");
    if (!exported.output.empty() && (!commandLine.watchReplay.empty() || !commandLine.recordPath.empty() ||
                                     !commandLine.verifyReplay.empty()))
        return fail("--export-video plays its replay alone (no --replay, --record or --verify-replay)");
    return commandLine;
}

std::string usageText()
{
    std::string text = "Usage: ferionda [OPTION]...\n"
                       "Without a window size option the launcher dialog asks for one.\n"
                       "\n";
    for (const CommandLineOption& option : kOptions) {
        if (option.help.empty())
            continue;
        // The help column leaves room for at most 26 characters and a space. "  --seed N" has 10
        // and gets 17 spaces; "  --export-video REPLAY OUT" has exactly 27, so its help starts on
        // the next line.
        std::string head = "  " + std::string(option.name);
        if (option.takesValue())
            head += " " + std::string(option.argument);
        // A head too long for its column has its help start on the next line.
        text += head.size() < kHelpColumn ? head + std::string(kHelpColumn - head.size(), ' ')
                                          : head + "\n" + std::string(kHelpColumn, ' ');
        std::string_view help = option.help;
        // Each line break inside the help is followed by the column's indent, so later lines align
        // with the first. The last line has no break of its own and is added after the loop.
        for (auto end = help.find('\n'); end != std::string_view::npos; end = help.find('\n')) {
            text += std::string(help.substr(0, end + 1)) + std::string(kHelpColumn, ' ');
            help.remove_prefix(end + 1);
        }
        text += std::string(help) + "\n";
    }
    return text;
}
