#pragma once

#include <cstddef>
#include <string_view>

// The look the game's menus share: a night-blue panel in a double brass frame over the dimmed picture
// beneath it, with edged type from the font ladder.
namespace panelLook
{

// Ladder fonts (see Font): size 32 for headings, 24 for choices and rows, 16 for hints.
constexpr std::size_t kHeadingFont = 5;
constexpr std::size_t kRowFont = 4;
constexpr std::size_t kHintFont = 3;

int textWidth(std::string_view text, int font);
// Draws the text centred across the screen with its top at y.
void drawCentred(std::string_view text, int y, unsigned int colour, int font);

unsigned int headingColour();
unsigned int textColour();
// The choice under the cursor.
unsigned int chosenColour();
// Lines that tell the player something went otherwise than asked.
unsigned int warningColour();

// Dims the whole screen so the picture beneath stays in view but recedes.
void dimScreen();
// The panel with its frame; leaves the blend mode plain.
void drawPanel(int left, int top, int width, int height);
// The cursor's marker, drawn left of the choice at x.
void drawMarker(int x, int y, int font);

} // namespace panelLook
