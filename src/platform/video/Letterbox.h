#pragma once

// Where the 1280 x 960 picture goes on a screen of another shape.
namespace platform
{

// A rectangle in output pixels.
struct Viewport {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Viewport&) const = default;
};

// The largest 4:3 rectangle that fits an output of this many pixels, centred, with black bars on the two
// sides that are too long; the scale is not rounded to a whole number, so a 1920 x 1080 screen shows the
// picture at 1440 x 1080. Empty for an empty output.
Viewport LetterboxViewport(int outputWidth, int outputHeight);

} // namespace platform
