#include "platform/video/Letterbox.h"

#include <algorithm>
#include <cstdint>

namespace platform
{

namespace
{

constexpr int kPictureWidth = 1280;
constexpr int kPictureHeight = 960;

} // namespace

Viewport LetterboxViewport(int outputWidth, int outputHeight)
{
    if (outputWidth <= 0 || outputHeight <= 0)
        return {};
    // Compared as whole numbers: the side that limits the scale gets the output's full length exactly.
    const std::int64_t wide = std::int64_t{outputWidth} * kPictureHeight;
    const std::int64_t tall = std::int64_t{outputHeight} * kPictureWidth;
    Viewport viewport;
    if (wide >= tall) {
        viewport.height = outputHeight;
        viewport.width = std::max(1, static_cast<int>(tall / kPictureHeight));
    } else {
        viewport.width = outputWidth;
        viewport.height = std::max(1, static_cast<int>(wide / kPictureWidth));
    }
    viewport.x = (outputWidth - viewport.width) / 2;
    viewport.y = (outputHeight - viewport.height) / 2;
    return viewport;
}

} // namespace platform
