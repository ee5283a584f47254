#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

// The mask screen: one byte per logical pixel, closed or open, with its open area kept as a list of
// rectangles so that a draw can be clipped to each of them in turn.
namespace platform::internal
{

// A mask picture: which of its pixels are closed (1) or open (0).
struct MaskPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> closed;
};

// The logical screen's closed and open pixels.
class MaskScreen
{
  public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 960;

    // Opens every pixel.
    void reset();
    // Copies the picture's closed and open pixels unchanged to (x, y), clipped to the screen.
    void write(int x, int y, const MaskPicture& picture);
    // The open area as rectangles: runs of open pixels per row, merged down while rows repeat.
    const std::vector<SDL_Rect>& openRects();

  private:
    // Recomputes the open rectangles after the pixels changed.
    void rebuildRects();

    std::vector<std::uint8_t> closed_;
    std::vector<SDL_Rect> rects_;
    std::vector<std::size_t> activeRects_;
    bool dirty_ = true;
};

} // namespace platform::internal
