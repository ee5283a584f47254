#pragma once

#include "Canvas.h"
#include "analysis/BandColour.h"

#include <array>

// The colours of the "arcane machinery" look: dark indigo grounds, brass, and luminous magic lines.
namespace assetgen::palette
{

inline constexpr Rgb night{0.027, 0.031, 0.075};
inline constexpr Rgb indigo{0.075, 0.067, 0.180};
inline constexpr Rgb brassDark{0.30, 0.19, 0.07};
inline constexpr Rgb brass{0.78, 0.58, 0.28};
inline constexpr Rgb brassLight{1.00, 0.88, 0.58};
inline constexpr Rgb copper{0.72, 0.38, 0.20};
inline constexpr Rgb steel{0.36, 0.38, 0.46};
inline constexpr Rgb arcane{0.42, 0.90, 1.00};
inline constexpr Rgb arcaneGold{1.00, 0.82, 0.42};
inline constexpr Rgb arcaneViolet{0.72, 0.48, 1.00};
inline constexpr Rgb white{1.0, 1.0, 1.0};
inline constexpr Rgb ink{0.0, 0.0, 0.0};

// The eight bullet colours; 0..4 are the five frequency bands and must stay apart on a dark ground.
inline constexpr Rgb bandColour(int j)
{
    return {band::kColours[j].r, band::kColours[j].g, band::kColours[j].b};
}
inline constexpr std::array<Rgb, 8> bullet{{
    bandColour(0),
    bandColour(1),
    bandColour(2),
    bandColour(3),
    bandColour(4),
    {0.94, 0.95, 1.00}, // white
    {1.00, 0.55, 0.10}, // orange
    {0.18, 0.95, 0.95}, // cyan
}};

} // namespace assetgen::palette
