/*
 * Runs a modal list of choices, one frame at a time: update turns button presses into a cursor
 * move or a final answer, and draw shows the panel with the row at the cursor marked. The two
 * share only the cursor and the choices, and the caller acts on the answer.
 */
#include "ui/ChoiceMenu.h"

#include "platform/text/Text.h"
#include "resource/Font.h"
#include "resource/Pad.h"
#include "ui/PanelLook.h"

#include <utility>

namespace
{

constexpr int kPanelWidth = 480;
constexpr int kHeadingGap = 70;
constexpr int kChoiceGap = 48;
constexpr int kMargin = 40;
// The height of a choice's line of type, below its last gap.
constexpr int kChoiceHeight = 28;

} // namespace

ChoiceMenu::ChoiceMenu(std::string title, std::vector<std::string> items, int initialCursor)
    : cursor(initialCursor), heading(std::move(title)), choices(std::move(items))
{
}

int ChoiceMenu::update()
{
    // A count of 1 is the first frame of a press, so holding a button moves one step only. Cancel
    // is tested before decide and wins when both come together.
    const Pad& pad = Pad::getInstance();
    const int count = static_cast<int>(choices.size());
    if (pad.get(PadButton::escape) == 1 || pad.pause() == 1)
        return kCancelled;
    if (pad.get(PadButton::decide) == 1)
        return cursor;
    // Adding count - 1 keeps the sum from going negative: with three choices, up from 0 gives 2.
    // The list must not be empty, as % count would divide by zero.
    if (pad.get(PadButton::up) == 1)
        cursor = (cursor + count - 1) % count;
    else if (pad.get(PadButton::down) == 1)
        cursor = (cursor + 1) % count;
    return kNone;
}

void ChoiceMenu::draw() const
{
    using namespace panelLook;
    // The picture beneath stays in view, dimmed, so the player sees where the play stands.
    dimScreen();
    // Three choices give 80 + 70 + 96 + 28 = 274, so top is 343 and the rows start at 453, 501 and
    // 549.
    const int height =
        kMargin * 2 + kHeadingGap + kChoiceGap * (static_cast<int>(choices.size()) - 1) + kChoiceHeight;
    const int top = 480 - height / 2;
    drawPanel(640 - kPanelWidth / 2, top, kPanelWidth, height);

    const int headingFont = Font::ladder(kHeadingFont);
    platform::DrawStringToHandle(640 - textWidth(heading, headingFont) / 2, top + kMargin, heading,
                                 headingColour(), headingFont, 0, false);
    const int choiceFont = Font::ladder(kRowFont);
    for (int i = 0; i < static_cast<int>(choices.size()); ++i) {
        const std::string& text = choices[static_cast<std::size_t>(i)];
        const int y = top + kMargin + kHeadingGap + kChoiceGap * i;
        const int x = 640 - textWidth(text, choiceFont) / 2;
        const bool chosen = i == cursor;
        platform::DrawStringToHandle(x, y, text, chosen ? chosenColour() : textColour(), choiceFont, 0,
                                     false);
        if (chosen)
            drawMarker(x, y, choiceFont);
    }
}
