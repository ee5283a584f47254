#include "resource/Size.h"

#include <cmath>

Size::Size(int width, int height) : width(width), height(height)
{
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    diagonal = std::sqrt(h * h + w * w);
    radius = diagonal * 0.5f;
}
