#pragma once

#include <string>
#include <string_view>

// The options screens' common page: the title picture dimmed behind a tall framed panel with a heading, a
// column of rows (a label and its value), a notice line and a line of the keys to use.
namespace optionsPanel
{

// Rows that fit the panel; a longer list scrolls.
constexpr int kVisibleRows = 11;

// The picture, the panel and the heading.
void drawPage(std::string_view heading);
// Row index (counted from the top of the panel) with its value; the row under the cursor in gold with the
// marker, and with arrows around the value when Left and Right change it. An empty label gives the value
// the label's place.
void drawRow(int index, std::string_view label, std::string_view value, bool chosen, bool adjustable);
// The notice (in the warning colour, when there is one) and the hint beneath it.
void drawFooter(std::string_view notice, std::string_view hint);
// The text cut from the front, behind an ellipsis, to fit width pixels in the row font: the end of a path
// says the most about it.
std::string fitted(std::string_view text, int width);
// The y of a row's type; and the first row of a list of count with the cursor at cursor to draw.
int rowY(int index);
int firstShown(int cursor, int count);

} // namespace optionsPanel
