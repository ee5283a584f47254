#pragma once

#include <array>

#include "analysis/Band.h"

// The bullet colour of each band, 0..1 a channel: the bullet sheets are drawn in them (the asset
// generator reads them here) and a song's band timeline is shown in them, so a band looks alike in both.
namespace band
{

struct Colour {
    double r;
    double g;
    double b;
};

inline constexpr std::array<Colour, kCount> kColours{{
    {1.00, 0.20, 0.22}, // red: band 0, the bass
    {1.00, 0.86, 0.16}, // yellow: band 1
    {0.22, 1.00, 0.36}, // green: band 2
    {0.20, 0.52, 1.00}, // blue: band 3
    {1.00, 0.28, 0.92}, // magenta: band 4, the highest
}};

} // namespace band
