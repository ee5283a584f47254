/*
 * Turns a picture file into horizontal runs for the hit tests. Each row is walked with a cursor
 * that skips to the next opaque pixel, follows the run to its end and goes on behind it.
 */
#include "resource/ImageOutline.h"

#include "platform/video/Graphics.h"

namespace
{

constexpr int kOpaqueAlpha = 200;

bool isOpaque(int softImage, int x, int y)
{
    int red = 0;
    int green = 0;
    int blue = 0;
    int alpha = 0;
    platform::GetPixelSoftImage(softImage, x, y, &red, &green, &blue, &alpha);
    return alpha > kOpaqueAlpha;
}

} // namespace

std::vector<std::shared_ptr<LineSegment>> scanOpaqueRuns(std::string_view path, int divisionCount)
{
    std::vector<std::shared_ptr<LineSegment>> segments;
    const int softImage = platform::LoadSoftImage(path);
    if (softImage == -1)
        return segments;
    int width = 0;
    int height = 0;
    platform::GetSoftImageSize(softImage, &width, &height);

    // The last column of the first image: 128 pixels in 8 images give 15. divisionCount must not
    // be 0.
    const int lastX = width / divisionCount - 1;
    for (int y = 0; y < height; ++y) {
        int cursor = 0;
        while (cursor < lastX) {
            int start = cursor;
            while (start < lastX && !isOpaque(softImage, start, y))
                ++start;
            int end = start;
            while (end < lastX && isOpaque(softImage, end + 1, y))
                ++end;
            if (start != end)
                segments.push_back(std::make_shared<LineSegment>(LineSegment{start, y, end, y}));
            // The pixel at end is clear only when the search ran out at lastX, which ends the row.
            // Otherwise the cursor steps past the run: opaque pixels 2 to 5 give a segment from 2
            // to 5 and go on at 6.
            cursor = end;
            if (isOpaque(softImage, end, y))
                cursor = end + 1;
        }
    }
    platform::DeleteSoftImage(softImage);
    return segments;
}
