/*
 * Draws the look the menus share with the platform's drawing calls and keeps no state of its own.
 * The two functions that blend set the blend mode, draw and then put it back to none, so text and
 * frames drawn afterwards come out solid. Coordinates assume a screen 1280 wide and 960 high.
 */
#include "ui/PanelLook.h"

#include "platform/system/System.h"
#include "platform/text/Text.h"
#include "platform/video/Graphics.h"
#include "resource/Font.h"

namespace panelLook
{

int textWidth(std::string_view text, int font)
{
    return platform::GetDrawStringWidthToHandle(text, static_cast<int>(text.size()), font, false);
}

void drawCentred(std::string_view text, int y, unsigned int colour, int font)
{
    // 640 is the middle of the 1280-wide screen: a text 200 wide starts at 540 and ends at 740.
    platform::DrawStringToHandle(640 - textWidth(text, font) / 2, y, text, colour, font, 0, false);
}

unsigned int headingColour()
{
    return platform::GetColor(255, 224, 148);
}

unsigned int textColour()
{
    return platform::GetColor(255, 255, 255);
}

unsigned int chosenColour()
{
    return platform::GetColor(255, 209, 107);
}

unsigned int warningColour()
{
    return platform::GetColor(255, 160, 64);
}

void dimScreen()
{
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_ALPHA, 140);
    platform::DrawBox(0, 0, 1280, 960, platform::GetColor(7, 8, 19), true);
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_NOBLEND, 0);
}

void drawPanel(int left, int top, int width, int height)
{
    // The night and brass of the game's art.
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_ALPHA, 220);
    platform::DrawBox(left, top, left + width, top + height, platform::GetColor(19, 17, 46), true);
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_NOBLEND, 0);
    // Blending is already off here, so both frame lines are opaque over the translucent fill, the
    // inner one 4 pixels further in.
    const unsigned int brass = platform::GetColor(199, 148, 71);
    platform::DrawBox(left, top, left + width, top + height, brass, false);
    platform::DrawBox(left + 4, top + 4, left + width - 4, top + height - 4, brass, false);
}

void drawMarker(int x, int y, int font)
{
    platform::DrawStringToHandle(x - 40, y, "▶", chosenColour(), font, 0, false);
}

} // namespace panelLook
