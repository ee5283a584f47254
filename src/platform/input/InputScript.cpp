/*
 * Turns the text of a headless input script into a list of frame ranges and answers, for a given
 * frame, what is held or typed in it. Parsing is all or nothing: the first bad line ends it and no
 * script is returned. Each query reads the list without changing it, and ranges that overlap add
 * up, so a key held over many frames and a short press within them can stand on separate lines.
 */
#include "platform/input/InputScript.h"

#include "platform/input/internal/Keymap.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace platform
{

namespace
{

// The carriage return counts as a blank, so a script with Windows line ends parses the same.
constexpr std::string_view kBlanks = " \t\r";
constexpr std::string_view kTextPrefix = "TEXT:";

// Splits off the next blank-separated word of line; empty when none is left.
std::string_view nextWord(std::string_view& line)
{
    auto start = line.find_first_not_of(kBlanks);
    if (start == std::string_view::npos) {
        line = {};
        return {};
    }
    line.remove_prefix(start);
    auto end = std::min(line.find_first_of(kBlanks), line.size());
    auto word = line.substr(0, end);
    line.remove_prefix(end);
    return word;
}

// The whole text must be a number from 1 up that fits an int: empty text, "3x" and "0" all give
// nullopt.
std::optional<int> frameNumber(std::string_view text)
{
    int value = 0;
    auto [end, fault] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (fault != std::errc{} || end != text.data() + text.size() || value < 1)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<InputScript> InputScript::parse(std::string_view text, std::string* error)
{
    InputScript script;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        auto lineEnd = std::min(text.find('\n'), text.size());
        auto line = text.substr(0, lineEnd);
        // The last line may have no line break; the clamp then keeps the removal within the text.
        text.remove_prefix(std::min(lineEnd + 1, text.size()));
        // The cut comes before the words are split, so a '#' ends a TEXT: word too: TEXT:A#B types
        // A.
        line = line.substr(0, std::min(line.find('#'), line.size()));

        auto frames = nextWord(line);
        if (frames.empty())
            continue;
        auto fail = [&](const std::string& reason) {
            if (error)
                *error = "input script line " + std::to_string(lineNumber) + ": " + reason;
            return std::nullopt;
        };
        Range range;
        // "5" has no dash, so last equals first; "5-8" gives 5 and 8; "-5" fails, as the part
        // before its dash is empty.
        auto dash = frames.find('-');
        auto first = frameNumber(frames.substr(0, dash));
        auto last = dash == std::string_view::npos ? first : frameNumber(frames.substr(dash + 1));
        if (!first || !last || *last < *first)
            return fail("bad frame range \"" + std::string(frames) +
                        "\" (expected FIRST or FIRST-LAST, from 1)");
        range.first = *first;
        range.last = *last;
        for (auto name = nextWord(line); !name.empty(); name = nextWord(line)) {
            if (name == "FOCUS_LOST") {
                range.focusLost = true;
                continue;
            }
            if (name.starts_with(kTextPrefix)) {
                // Several TEXT: words on a line are joined with no blank between them.
                range.text += name.substr(kTextPrefix.size());
                continue;
            }
            auto input = internal::scriptInputNamed(name);
            if (!input)
                return fail("unknown key \"" + std::string(name) + "\"");
            if (input->isPadBit)
                range.padWord |= 1 << input->code;
            else
                range.keys.push_back(input->code);
        }
        script.ranges.push_back(std::move(range));
    }
    return script;
}

void InputScript::keysAt(int frame, char* keyState) const
{
    std::memset(keyState, 0, 256);
    for (const auto& range : ranges) {
        if (frame < range.first || frame > range.last)
            continue;
        for (int key : range.keys)
            keyState[key] = 1;
    }
}

bool InputScript::usesPad() const
{
    for (const auto& range : ranges) {
        if (range.padWord != 0)
            return true;
    }
    return false;
}

int InputScript::padAt(int frame) const
{
    // Overlapping ranges are joined bit by bit: words 0x20 and 0x01 in one frame give 0x21.
    int word = 0;
    for (const auto& range : ranges) {
        if (frame >= range.first && frame <= range.last)
            word |= range.padWord;
    }
    return word;
}

bool InputScript::focusLostAt(int frame) const
{
    return std::any_of(ranges.begin(), ranges.end(), [frame](const Range& range) {
        return range.focusLost && frame >= range.first && frame <= range.last;
    });
}

std::string InputScript::textAt(int frame) const
{
    std::string text;
    for (const auto& range : ranges) {
        if (frame >= range.first && frame <= range.last)
            text += range.text;
    }
    return text;
}

} // namespace platform
