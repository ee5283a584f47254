/*
 * Cuts the text into lines and hands each value to the caller's sink with its section and name.
 * The section and the last name are what one line passes on to the next. A bad line is noted and
 * passed over, so reading goes on to the end.
 */
#include "settings/IniText.h"

#include <string>

namespace ini
{

namespace
{

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

} // namespace

int parse(std::string_view text, const ValueSink& sink)
{
    std::string section;
    // The name of the last value line, which an indented line continues; none after a section line.
    std::string previousName;
    int firstBad = 0;
    int number = 0;
    const auto bad = [&] {
        if (firstBad == 0)
            firstBad = number;
    };
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        // The last line may lack its '\n'; taking the whole rest then ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++number;
        const std::string_view line = trimmed(raw);
        // trimmed answers a view into the same buffer, so a different start address means white
        // space was cut in front.
        const bool indented = !line.empty() && line.data() != raw.data();
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        // Tested before '[', so an indented "[x]" after a value continues that value instead of
        // starting a section.
        if (indented && !previousName.empty()) {
            if (!sink(section, previousName, line))
                bad();
        } else if (line.front() == '[') {
            const auto close = line.find(']');
            if (close == std::string_view::npos) {
                bad();
                continue;
            }
            section = line.substr(1, close - 1);
            previousName.clear();
        } else {
            // The first separator of either kind splits the line: "a:b=c" has the name "a" and the
            // value "b=c".
            const auto separator = line.find_first_of("=:");
            if (separator == std::string_view::npos) {
                bad();
                continue;
            }
            previousName = trimmed(line.substr(0, separator));
            if (!sink(section, previousName, trimmed(line.substr(separator + 1))))
                bad();
        }
    }
    return firstBad;
}

} // namespace ini
