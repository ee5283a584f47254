#pragma once

#include <string>
#include <string_view>

// Breaking a message into lines that fit a box of a given width.
namespace platform
{

// The text with a line break wherever a line would pass `columns` columns, a wide (CJK) character taking
// two: at the space between two words (the space dropped), between any two wide characters, and inside a
// word longer than a line (a path with no spaces), after its last '/' that fits or else where the line is
// full. Line breaks already in the text are kept.
std::string WrapText(std::string_view text, int columns);

} // namespace platform
