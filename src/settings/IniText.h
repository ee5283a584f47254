#pragma once

#include <functional>
#include <string_view>

// The INI reading rules of the settings file, line by line: surrounding white space is dropped; an empty
// line, or one starting with ';' or '#', is nothing; "[name]" starts a section; "name = value" or
// "name : value" gives a value (white space around both dropped, a ';' later in the line kept); an indented
// line after a value continues that name with one more value. Anything else is a bad line.
namespace ini
{

// Called with the section ("" before the first), the name and the value of each value line; false marks the
// line bad.
using ValueSink =
    std::function<bool(std::string_view section, std::string_view name, std::string_view value)>;

// Reads text (lines ended by '\n'; a '\r' before it is white space) into sink, every line even after a bad
// one; answers the number of the first bad line (counted from 1), or 0.
int parse(std::string_view text, const ValueSink& sink);

} // namespace ini
