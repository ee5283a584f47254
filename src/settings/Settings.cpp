/*
 * Turns the settings file's text into checked Settings, turns Settings back into text by key, and
 * holds the one copy in force. parse() begins with the defaults and lets Reader replace a field
 * only when its text is acceptable, so a bad value costs that field alone and leaves a complaint.
 * Bindings come last and go through resolveBindings, since they can clash with one another.
 * values() uses the same key names and word tables as parse(), so a key changed in one must change
 * in the other.
 */
#include "settings/Settings.h"

#include "platform/input/Input.h"
#include "settings/SettingsFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>

namespace
{

// Indexed by the number of the PadButton, and cast back to it when reading, so the order must
// follow that enum. The words are also the key names in the file: renaming one orphans bindings
// already saved.
constexpr const char* kButtonNames[kPadButtonCount] = {"left", "up",   "right",  "down", "decide",
                                                       "x",    "slow", "escape", "c"};

// Only the last line counts for a key written twice: the later one wins.
std::string lastLine(const std::string& value)
{
    const auto newline = value.rfind('\n');
    return newline == std::string::npos ? value : value.substr(newline + 1);
}

std::string lowered(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // bytes of UTF-8 text can be as plain char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::optional<long> wholeNumber(const std::string& text)
{
    long number = 0;
    const char* end = text.data() + text.size();
    // std::from_chars takes a minus sign but no plus, so a leading plus is stepped over here. The
    // whole text must be used up: "+15" gives 15, while "15ms", an empty text and a number too
    // large for long give nullopt.
    const char* first = text.data() + (text.starts_with('+') ? 1 : 0);
    const auto [last, error] = std::from_chars(first, end, number);
    if (error != std::errc() || last != end || first == end)
        return std::nullopt;
    return number;
}

std::optional<double> realNumber(const std::string& text)
{
    // Needed because strtod on an empty text stops at its start, which is also its end, and the
    // test below would accept it as 0.
    if (text.empty())
        return std::nullopt;
    char* end = nullptr;
    const double number = std::strtod(text.c_str(), &end);
    // Refuses trailing text such as "-16dB", and also "inf", "nan" and overflowing numbers, which
    // strtod itself reads without stopping short.
    if (end != text.c_str() + text.size() || !std::isfinite(number))
        return std::nullopt;
    return number;
}

std::optional<bool> truth(const std::string& text)
{
    const std::string word = lowered(text);
    if (word == "true" || word == "yes" || word == "on" || word == "1")
        return true;
    if (word == "false" || word == "no" || word == "off" || word == "0")
        return false;
    return std::nullopt;
}

std::vector<std::string> commaItems(const std::string& text)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    // With <= an empty text still gets one pass, and the last item, which has no comma after it,
    // is followed by start = size + 1, which ends the loop. "Z, , X" gives "Z" and "X": blank
    // items are dropped.
    while (start <= text.size()) {
        auto end = text.find(',', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = text.substr(start, end - start);
        const auto first = item.find_first_not_of(" \t");
        if (first != std::string::npos)
            items.push_back(item.substr(first, item.find_last_not_of(" \t") - first + 1));
        start = end + 1;
    }
    return items;
}

// Reads the keys of a file into the settings, saying what it could not use.
class Reader
{
  public:
    // The file is kept by reference and must outlive the Reader. complaints may be null, and then
    // bad values are passed over silently.
    Reader(const SettingsFile& file, std::vector<std::string>* complaints)
        : file_(file), complaints_(complaints)
    {
    }

    // The key's (last) value; nullopt when the file does not set it.
    std::optional<std::string> text(const std::string& key) const
    {
        const auto value = file_.value(key);
        return value ? std::optional<std::string>(lastLine(*value)) : std::nullopt;
    }

    void complain(const std::string& key, const std::string& value, const std::string& wanted,
                  const std::string& kept)
    {
        // Only the first 40 bytes of the value are quoted, so that a very long one does not swamp
        // the message.
        if (complaints_)
            complaints_->push_back(key + " = \"" + value.substr(0, 40) + "\" is not " + wanted + "; " + kept +
                                   " is used");
    }

    void whole(const std::string& key, long low, long high, int& target)
    {
        const auto value = text(key);
        if (!value)
            return;
        const auto number = wholeNumber(*value);
        // The range is checked while the number is still a long, so the cast to int cannot turn a
        // huge number into one that seems to fit. A volume of 150 against 0 to 100 leaves target
        // as it came in, and the complaint names that kept value.
        if (number && *number >= low && *number <= high)
            target = static_cast<int>(*number);
        else
            complain(key, *value,
                     "a whole number from " + std::to_string(low) + " to " + std::to_string(high),
                     std::to_string(target));
    }

    // A number from low to high, or `word` for none.
    void realOr(const std::string& key, double low, double high, const std::string& word,
                std::optional<double>& target)
    {
        const auto value = text(key);
        if (!value)
            return;
        const auto number = realNumber(*value);
        // The word is tested first, as it is not a number and would otherwise be complained about.
        // It must be given in lower case, because only the file's text is lowered.
        if (lowered(*value) == word)
            target.reset();
        else if (number && *number >= low && *number <= high)
            target = *number;
        else
            complain(key, *value,
                     "a number from " + std::to_string(static_cast<int>(low)) + " to " +
                         std::to_string(static_cast<int>(high)) + " or " + word,
                     target ? std::to_string(static_cast<int>(*target)) : word);
    }

    void flag(const std::string& key, bool& target)
    {
        const auto value = text(key);
        if (!value)
            return;
        if (const auto read = truth(*value))
            target = *read;
        else
            complain(key, *value, "true or false", target ? "true" : "false");
    }

  private:
    const SettingsFile& file_;
    std::vector<std::string>* complaints_;
};

// The bindings of one kind ("keys" or "pad") in the order the file gives them; a binding naming an input
// the game does not know keeps the button's default.
std::vector<ChosenBinding> chosenBindings(const SettingsFile& file, Reader& reader,
                                          const std::string& section, bool pad)
{
    std::vector<ChosenBinding> chosen;
    // Walks the entries rather than looking keys up, because their order in the file decides which
    // of two clashing bindings was made later.
    for (const auto& [key, value] : file.entries()) {
        if (!key.starts_with(section + "."))
            continue;
        const std::string name = key.substr(section.size() + 1);
        const auto button = std::find(std::begin(kButtonNames), std::end(kButtonNames), name);
        // A name that is no button is skipped without a complaint.
        if (button == std::end(kButtonNames))
            continue;
        ChosenBinding binding{static_cast<PadButton>(button - std::begin(kButtonNames)), {}};
        const auto items = commaItems(value);
        // A button may have several keys but exactly one pad button. An empty value is unreadable
        // for both, so it cannot leave a button with no input.
        bool readable = !items.empty() && (!pad || items.size() == 1);
        for (const std::string& item : items) {
            const int input = pad ? platform::PadBitNamed(item) : platform::KeyCodeNamed(item);
            // Pad bits count from 0 and key codes from 1, so anything lower is a name that was not
            // recognised. One such name spoils the whole binding: the known keys beside it are not
            // used either.
            readable = readable && input >= (pad ? 0 : 1);
            binding.inputs.push_back(input);
        }
        if (readable)
            chosen.push_back(std::move(binding));
        else
            reader.complain(key, value, pad ? "one pad button (PAD_A ... PAD_BIT15)" : "a list of key names",
                            "the default");
    }
    return chosen;
}

Settings& currentSettings()
{
    // Built with the defaults on first use, so current() is valid even before any file has been
    // loaded.
    static Settings settings;
    return settings;
}

} // namespace

Settings Settings::parse(const SettingsFile& file, std::vector<std::string>* complaints)
{
    Settings settings;
    Reader reader(file, complaints);
    int version = kVersion;
    // Read only so that a bad version is complained about; the keys below are read the same way
    // whatever it says.
    reader.whole("version", 1, 1000000, version);
    // An empty value counts as not set, without a complaint: values() gives an empty text while no
    // size is chosen.
    if (const auto size = reader.text("window.size"); size && !size->empty()) {
        const auto found = std::find(std::begin(kWindowSizes), std::end(kWindowSizes), lowered(*size));
        if (found != std::end(kWindowSizes))
            settings.windowSize = static_cast<int>(found - std::begin(kWindowSizes));
        else
            reader.complain("window.size", *size, "1280x960, 1024x768 or 640x480", "the launcher's choice");
    }
    reader.flag("window.fullscreen", settings.fullscreen);
    reader.whole("audio.music_volume", 0, kMaxVolume, settings.musicVolume);
    reader.whole("audio.effects_volume", 0, kMaxVolume, settings.effectsVolume);
    reader.whole("audio.offset_ms", -kAudioOffsetLimitMs, kAudioOffsetLimitMs, settings.audioOffsetMs);
    reader.realOr("audio.loudness_target", kQuietestLoudnessLufs, kLoudestLoudnessLufs, kLoudnessOff,
                  settings.loudnessTargetLufs);
    reader.flag("display.reduced_flashing", settings.reducedFlashing);
    reader.flag("display.show_frame_rate", settings.showFrameRate);
    settings.musicFolders = file.list("music_folders");
    if (const auto order = reader.text("wheel.order"); order && !order->empty()) {
        const auto found = std::find(std::begin(kWheelOrders), std::end(kWheelOrders), lowered(*order));
        if (found != std::end(kWheelOrders))
            settings.wheelOrder = static_cast<int>(found - std::begin(kWheelOrders));
        else
            reader.complain("wheel.order", *order,
                            "name, length, best_level, most_played, last_played or recently_added", "name");
    }
    settings.wheelSong = reader.text("wheel.song").value_or("");

    const InputBindings defaults = InputBindings::defaults();
    std::vector<std::pair<PadButton, PadButton>> reverted;
    settings.bindings.keys =
        resolveBindings(defaults.keys, chosenBindings(file, reader, "keys", false), &reverted);
    // Both calls share one list, so this count marks where the pad's part starts. With two key
    // clashes and one on the pad, entries 0 and 1 are reported under "keys" and entry 2 under
    // "pad".
    const std::size_t keyConflicts = reverted.size();
    settings.bindings.padBits = padBitsOf(
        resolveBindings(padTable(defaults.padBits), chosenBindings(file, reader, "pad", true), &reverted));
    for (std::size_t i = 0; complaints && i < reverted.size(); ++i) {
        const char* section = i < keyConflicts ? "keys" : "pad";
        complaints->push_back(std::string(section) + "." + kButtonNames[static_cast<int>(reverted[i].first)] +
                              " shares an input with " + section + "." +
                              kButtonNames[static_cast<int>(reverted[i].second)] +
                              ", bound later; it is back to its default");
    }
    return settings;
}

std::vector<std::pair<std::string, std::string>> Settings::values() const
{
    const auto yesNo = [](bool on) { return std::string(on ? "true" : "false"); };
    std::string loudness = kLoudnessOff;
    if (loudnessTargetLufs) {
        char number[32];
        // %g writes the shortest plain form, -16 or -12.5, where std::to_string would write
        // -16.000000.
        std::snprintf(number, sizeof number, "%g", *loudnessTargetLufs);
        loudness = number;
    }
    std::string folders;
    // One folder per line, which is a form SettingsFile::list() reads back.
    for (const std::string& folder : musicFolders)
        folders += (folders.empty() ? "" : "\n") + folder;
    std::vector<std::pair<std::string, std::string>> values{
        {"version", std::to_string(kVersion)},
        {"music_folders", folders},
        {"window.size", windowSize >= 0 ? kWindowSizes[windowSize] : ""},
        {"window.fullscreen", yesNo(fullscreen)},
        {"audio.music_volume", std::to_string(musicVolume)},
        {"audio.effects_volume", std::to_string(effectsVolume)},
        {"audio.offset_ms", std::to_string(audioOffsetMs)},
        {"audio.loudness_target", loudness},
        {"display.reduced_flashing", yesNo(reducedFlashing)},
        {"display.show_frame_rate", yesNo(showFrameRate)},
        {"wheel.order", kWheelOrders[wheelOrder]},
        {"wheel.song", wheelSong},
    };
    for (int button = 0; button < kPadButtonCount; ++button)
        values.emplace_back(std::string("keys.") + kButtonNames[button],
                            inputNames(bindings.keys[static_cast<std::size_t>(button)], false));
    // A pad button has a single bit, wrapped in a list of one because inputNames takes the same
    // kind of list as for keys.
    for (int button = 0; button < kPadButtonCount; ++button)
        values.emplace_back(std::string("pad.") + kButtonNames[button],
                            inputNames({bindings.padBits[static_cast<std::size_t>(button)]}, true));
    return values;
}

float Settings::volumeGain(int percent)
{
    // Clamped so that a value out of range neither boosts nor inverts the sound. Squaring makes 50
    // percent a gain of 0.25, while 0 and 100 stay at 0 and 1.
    const float fraction = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
    return fraction * fraction;
}

const Settings& Settings::current()
{
    // This is a reference to the live object, so it shows new values after makeCurrent(). Copy it
    // first to compare old settings with new ones.
    return currentSettings();
}

void Settings::makeCurrent(const Settings& settings)
{
    // Only stores the values; volumes, bindings and the window do not change through this call.
    currentSettings() = settings;
}
