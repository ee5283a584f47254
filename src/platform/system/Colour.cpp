/*
 * Packs three channels into 0xRRGGBB, each clamped first so that none spills into its neighbour:
 * (300, -5, 16) gives 0xFF0010.
 */
#include <algorithm>

#include "platform/system/System.h"

namespace platform
{

unsigned int GetColor(int red, int green, int blue)
{
    const auto channel = [](int value) { return static_cast<unsigned int>(std::clamp(value, 0, 255)); };
    return channel(red) << 16 | channel(green) << 8 | channel(blue);
}

} // namespace platform
