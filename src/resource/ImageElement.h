#pragma once

#include <array>
#include <memory>
#include <string_view>
#include <vector>

#include "resource/LineSegment.h"
#include "resource/Size.h"

// What every registered picture carries for the hit tests: its registered size (if any) and its opaque runs.
struct ImageElement {
    // Set only when the picture is registered with a size.
    std::shared_ptr<Size> size;
    // The picture's opaque runs in scan order.
    std::vector<std::shared_ptr<LineSegment>> segments;
};

// A single picture (or movie) with its graph handle; -1 when loading failed.
struct ImageElementEx : ImageElement {
    explicit ImageElementEx(std::string_view path);
    ImageElementEx(std::string_view path, const Size& registeredSize);

    int handle;
};

// A bullet sheet: 8 images side by side, one graph handle each; the size and runs are those of image 0.
struct ImageBulletElementEx : ImageElement {
    static constexpr int kImageCount = 8;

    ImageBulletElementEx(std::string_view path, const Size& imageSize);

    std::array<int, kImageCount> handles;
};
