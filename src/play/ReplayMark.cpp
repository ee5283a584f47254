/*
 * Draws one or two yellow lines centred on a shared column, in the first loaded face, or with font
 * handle -1 when there is none.
 */
#include "play/ReplayMark.h"

#include <string_view>

#include "platform/system/System.h"
#include "platform/text/Text.h"
#include "platform/video/Graphics.h"
#include "resource/Font.h"

namespace
{

// Spaced as the board's labels are, and centred on the board's column.
constexpr std::string_view kReplayMark = "R E P L A Y";
constexpr std::string_view kFastMark = "× 4";
constexpr int kMarkCentreX = 1230;

} // namespace

void drawReplayMark(bool fast)
{
    const auto& faces = Font::getInstance().faceHandles;
    const int font = faces.empty() ? -1 : faces.front();
    const unsigned int yellow = platform::GetColor(255, 255, 0);
    auto centred = [&](std::string_view text, int y) {
        // The length is counted in bytes, not characters. A text 100 wide starts at 1230 - 50 =
        // 1180.
        const int width =
            platform::GetDrawStringWidthToHandle(text, static_cast<int>(text.size()), font, false);
        platform::DrawStringToHandle(kMarkCentreX - width / 2, y, text, yellow, font, 0, false);
    };
    centred(kReplayMark, 24);
    if (fast)
        centred(kFastMark, 46);
}
