/*
 * Runs and draws a vertical list of choices over the picture already on screen. An update acts on
 * fresh presses only (a count of exactly 1) and returns a cancel code, the chosen index or kNone,
 * moving the cursor in between. Drawing reads that same cursor, sizes the panel from the number of
 * choices and centres the heading and the choices by their measured widths. The list must not be
 * empty, since the cursor's wrap divides by its size.
 */
#include "scene/ChoiceMenu.h"

#include "platform/system/System.h"
#include "platform/text/Text.h"
#include "platform/video/Graphics.h"
#include "resource/Font.h"
#include "resource/Pad.h"

#include <string_view>
#include <utility>

namespace
{

// Ladder fonts: size 32 for the heading, 24 for the choices, as the result panel uses them.
constexpr std::size_t kHeadingFont = 5;
constexpr std::size_t kChoiceFont = 4;
constexpr int kPanelWidth = 480;
constexpr int kHeadingGap = 70;
constexpr int kChoiceGap = 48;
constexpr int kMargin = 40;
// The height of a choice's line of type, below its last gap.
constexpr int kChoiceHeight = 28;
constexpr std::string_view kMarker = "▶";

int ladderHandle(std::size_t index)
{
    // A ladder shorter than expected gives -1 instead of a read past its end.
    const auto& ladder = Font::getInstance().sizeLadder;
    return index < ladder.size() ? ladder[index] : -1;
}

int textWidth(std::string_view text, int font)
{
    // The length passed is the number of bytes, not of characters, so Japanese text counts more
    // than one per character.
    return platform::GetDrawStringWidthToHandle(text, static_cast<int>(text.size()), font, false);
}

} // namespace

ChoiceMenu::ChoiceMenu(std::string heading, std::vector<std::string> choices, int cursor)
    : cursor(cursor), heading(std::move(heading)), choices(std::move(choices))
{
}

int ChoiceMenu::update()
{
    const Pad& pad = Pad::getInstance();
    const int count = static_cast<int>(choices.size());
    // Cancel is tested first, so it wins when decide is pressed in the same frame.
    if (pad.get(PadButton::escape) == 1 || pad.pause() == 1)
        return kCancelled;
    if (pad.get(PadButton::decide) == 1)
        return cursor;
    // Adding count - 1 steps back without a negative remainder: with 4 choices, 0 goes to (0 + 3)
    // % 4 = 3.
    if (pad.get(PadButton::up) == 1)
        cursor = (cursor + count - 1) % count;
    else if (pad.get(PadButton::down) == 1)
        cursor = (cursor + 1) % count;
    return kNone;
}

void ChoiceMenu::draw() const
{
    // The picture beneath stays in view, dimmed, so the player sees where the play stands.
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_ALPHA, 140);
    platform::DrawBox(0, 0, 1280, 960, platform::GetColor(7, 8, 19), true);
    // The panel in the night and brass of the game's art.
    const int height =
        kMargin * 2 + kHeadingGap + kChoiceGap * (static_cast<int>(choices.size()) - 1) + kChoiceHeight;
    // Centred on (640, 480): four choices give a height of 80 + 70 + 144 + 28 = 322, so top is 480
    // - 161 = 319.
    const int left = 640 - kPanelWidth / 2;
    const int top = 480 - height / 2;
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_ALPHA, 220);
    platform::DrawBox(left, top, left + kPanelWidth, top + height, platform::GetColor(19, 17, 46), true);
    // Blending ends here, so the frame and the text come out opaque over the translucent panel.
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_NOBLEND, 0);
    const unsigned int brass = platform::GetColor(199, 148, 71);
    platform::DrawBox(left, top, left + kPanelWidth, top + height, brass, false);
    platform::DrawBox(left + 4, top + 4, left + kPanelWidth - 4, top + height - 4, brass, false);

    const int headingFont = ladderHandle(kHeadingFont);
    platform::DrawStringToHandle(640 - textWidth(heading, headingFont) / 2, top + kMargin, heading,
                                 platform::GetColor(255, 224, 148), headingFont, 0, false);
    const int choiceFont = ladderHandle(kChoiceFont);
    const unsigned int white = platform::GetColor(255, 255, 255);
    const unsigned int gold = platform::GetColor(255, 209, 107);
    for (int i = 0; i < static_cast<int>(choices.size()); ++i) {
        const std::string& text = choices[static_cast<std::size_t>(i)];
        const int y = top + kMargin + kHeadingGap + kChoiceGap * i;
        const int x = 640 - textWidth(text, choiceFont) / 2;
        const bool chosen = i == cursor;
        platform::DrawStringToHandle(x, y, text, chosen ? gold : white, choiceFont, 0, false);
        // Placed from the text's own left edge, so the marker follows the width of the chosen
        // line.
        if (chosen)
            platform::DrawStringToHandle(x - 40, y, kMarker, gold, choiceFont, 0, false);
    }
}
