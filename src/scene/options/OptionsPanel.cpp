/*
 * Draws the page shared by the options screens, from fixed pixel positions derived from the
 * panel's corner and size. A screen calls drawPage first, since it paints the background and panel
 * that the rows and footer lie on, then drawRow per visible row and drawFooter last. Nothing is
 * kept between calls: the cursor and scrolling come from the caller, with firstShown turning a
 * cursor into the first row to draw.
 */
#include "scene/options/OptionsPanel.h"

#include "platform/text/Text.h"
#include "platform/video/Graphics.h"
#include "resource/Font.h"
#include "resource/Image.h"
#include "ui/PanelLook.h"

#include <algorithm>

namespace optionsPanel
{

namespace
{

constexpr int kLeft = 200;
constexpr int kTop = 70;
constexpr int kWidth = 880;
constexpr int kHeight = 820;
constexpr int kHeadingY = kTop + 40;
constexpr int kRowTop = kTop + 120;
constexpr int kRowGap = 50;
constexpr int kLabelX = kLeft + 90;
constexpr int kValueX = kLeft + 480;
// From the value column to 70 pixels short of the panel's right edge: 200 + 880 - 70 - 680 = 330.
constexpr int kValueWidth = kLeft + kWidth - 70 - kValueX;
constexpr int kNoticeY = kTop + kHeight - 100;
constexpr int kHintY = kTop + kHeight - 50;

} // namespace

int rowY(int index)
{
    // Row 0 is at 190 and row 10, the last visible one, at 690, which leaves room above the notice
    // at 790.
    return kRowTop + kRowGap * index;
}

int firstShown(int cursor, int count)
{
    // With 14 rows, cursor 5 gives 0 and cursor 12 gives 2, putting the chosen row at the bottom.
    // The inner max keeps the upper bound from falling below 0 for short lists, as clamp requires.
    return std::clamp(cursor - kVisibleRows + 1, 0, std::max(0, count - kVisibleRows));
}

void drawPage(std::string_view heading)
{
    using namespace panelLook;
    platform::DrawGraph(0, 0, Image::getInstance().title->handle, true);
    dimScreen();
    drawPanel(kLeft, kTop, kWidth, kHeight);
    const int font = Font::ladder(kHeadingFont);
    // 640 is the panel's middle: 200 + 880 / 2.
    platform::DrawStringToHandle(640 - textWidth(heading, font) / 2, kHeadingY, heading, headingColour(),
                                 font, 0, false);
}

std::string fitted(std::string_view text, int width)
{
    const int font = Font::ladder(panelLook::kRowFont);
    if (panelLook::textWidth(text, font) <= width)
        return std::string(text);
    constexpr std::string_view kEllipsis = "…";
    std::size_t start = 0;
    std::string shown;
    // Cuts one character per pass and measures again with the ellipsis included. If nothing fits,
    // the ellipsis alone is left.
    do {
        // Whole UTF-8 characters only: skip the continuation bytes of the one cut.
        ++start;
        while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
            ++start;
        shown = std::string(kEllipsis) + std::string(text.substr(start));
    } while (start < text.size() && panelLook::textWidth(shown, font) > width);
    return shown;
}

void drawRow(int index, std::string_view label, std::string_view value, bool chosen, bool adjustable)
{
    using namespace panelLook;
    const int font = Font::ladder(kRowFont);
    const int y = rowY(index);
    const unsigned int colour = chosen ? chosenColour() : textColour();
    if (chosen)
        drawMarker(kLabelX, y, font);
    const int valueX = label.empty() ? kLabelX : kValueX;
    // Without a label the value starts at the label column and keeps the same right edge, so it
    // gets 720 pixels instead of 330.
    const int valueWidth = label.empty() ? kValueX + kValueWidth - kLabelX : kValueWidth;
    if (!label.empty())
        platform::DrawStringToHandle(kLabelX, y, label, colour, font, 0, false);
    if (value.empty())
        return;
    if (chosen && adjustable) {
        const std::string arrowed = "◀ " + std::string(value) + " ▶";
        // Starts further left by the arrow's width, so the value itself does not shift when its
        // row is chosen.
        platform::DrawStringToHandle(valueX - textWidth("◀ ", font), y, arrowed, colour, font, 0, false);
        return;
    }
    platform::DrawStringToHandle(valueX, y, fitted(value, valueWidth), colour, font, 0, false);
}

void drawFooter(std::string_view notice, std::string_view hint)
{
    using namespace panelLook;
    if (!notice.empty()) {
        const int font = Font::ladder(kRowFont);
        platform::DrawStringToHandle(640 - textWidth(notice, font) / 2, kNoticeY, notice, warningColour(),
                                     font, 0, false);
    }
    const int font = Font::ladder(kHintFont);
    platform::DrawStringToHandle(640 - textWidth(hint, font) / 2, kHintY, hint, textColour(), font, 0, false);
}

} // namespace optionsPanel
