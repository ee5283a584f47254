/*
 * Keeps a picture's pixel size and derives two lengths once: 30 by 40 gives diagonal 50, radius
 * 25.
 */
#include "resource/Size.h"

#include <cmath>

Size::Size(int widthPixels, int heightPixels) : width(widthPixels), height(heightPixels)
{
    const float w = static_cast<float>(widthPixels);
    const float h = static_cast<float>(heightPixels);
    diagonal = std::sqrt(h * h + w * w);
    radius = diagonal * 0.5f;
}
