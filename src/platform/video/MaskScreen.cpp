/*
 * Holds the mask as one byte per screen pixel, 0 open and 1 closed, and turns it into rectangles
 * covering the open area. Writes only mark the rectangles as out of date; openRects rebuilds them
 * when next asked, so several writes cost one rebuild.
 */
#include "platform/video/internal/MaskScreen.h"

#include <algorithm>
#include <cstring>

namespace platform::internal
{

void MaskScreen::reset()
{
    closed_.assign(static_cast<std::size_t>(kWidth) * kHeight, 0);
    dirty_ = true;
}

void MaskScreen::write(int x, int y, const MaskPicture& picture)
{
    if (closed_.empty())
        reset();
    // Clips the picture to the screen. At x = -10, a 100 wide picture covers columns 0 to 89, and
    // copying starts at its column 10.
    const int left = std::max(0, x);
    const int right = std::min(kWidth, x + picture.width);
    const int top = std::max(0, y);
    const int bottom = std::min(kHeight, y + picture.height);
    if (left >= right || top >= bottom)
        return;
    for (int row = top; row < bottom; ++row) {
        const std::uint8_t* from =
            picture.closed.data() + static_cast<std::size_t>(row - y) * picture.width + (left - x);
        // Open pixels are copied too, so a later mask can reopen what an earlier one closed.
        std::memcpy(closed_.data() + static_cast<std::size_t>(row) * kWidth + left, from,
                    static_cast<std::size_t>(right - left));
    }
    dirty_ = true;
}

// The reference shows the current rectangles; a rebuild after a later change replaces its
// contents.
const std::vector<SDL_Rect>& MaskScreen::openRects()
{
    if (dirty_)
        rebuildRects();
    return rects_;
}

void MaskScreen::rebuildRects()
{
    if (closed_.empty())
        reset();
    rects_.clear();
    activeRects_.clear();
    for (int y = 0; y < kHeight; ++y) {
        const std::uint8_t* row = closed_.data() + static_cast<std::size_t>(y) * kWidth;
        // A row like the one above continues that row's rectangles downwards.
        if (y > 0 && std::memcmp(row, row - kWidth, kWidth) == 0) {
            // Indices are stored because growing rects_ may move its elements.
            for (std::size_t index : activeRects_)
                ++rects_[index].h;
            continue;
        }
        activeRects_.clear();
        const std::uint8_t* end = row + kWidth;
        // Each pass finds one open run. A closed block in the middle of the screen yields four
        // rectangles: above, left, right and below. A fully closed row adds none.
        for (const std::uint8_t* open = std::find(row, end, 0); open != end;) {
            auto* closed =
                static_cast<const std::uint8_t*>(std::memchr(open, 1, static_cast<std::size_t>(end - open)));
            if (!closed)
                closed = end;
            activeRects_.push_back(rects_.size());
            rects_.push_back({static_cast<int>(open - row), y, static_cast<int>(closed - open), 1});
            open = std::find(closed, end, 0);
        }
    }
    dirty_ = false;
}

} // namespace platform::internal
