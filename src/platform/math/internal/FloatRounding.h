#pragma once
// From a double, or a double-double, to the float the play keeps.
#include <bit>
#include <cstdint>

#include "platform/math/internal/DoubleDouble.h"

namespace playmath
{

// Whether y, known to within `marginUlps` units in its last place, rounds to the same float wherever in
// that span the exact value lies: y lies in the normal range of floats and its 29 bits below a float's
// last place are farther than the margin from the halfway pattern.
inline bool roundsClearly(double y, std::int64_t marginUlps)
{
    const auto bits = std::bit_cast<std::uint64_t>(y);
    const auto exponent = static_cast<int>((bits >> 52) & 0x7ff) - 1023;
    if (exponent < -125 || exponent > 127)
        return false;
    const auto below = static_cast<std::int64_t>(bits & ((std::uint64_t{1} << 29) - 1));
    const std::int64_t fromHalfway = below - (std::int64_t{1} << 28);
    return fromHalfway > marginUlps || fromHalfway < -marginUlps;
}

// The neighbouring float of a finite f, upwards or downwards.
inline float nextFloat(float f, bool upwards)
{
    const auto bits = std::bit_cast<std::uint32_t>(f);
    if ((bits & 0x7fffffffu) == 0)
        return std::bit_cast<float>(upwards ? 1u : 0x80000001u);
    const bool positive = (bits >> 31) == 0;
    return std::bit_cast<float>(positive == upwards ? bits + 1 : bits - 1);
}

// v rounded to double and then to float.
inline float roundedTwice(DoubleDouble v)
{
    return static_cast<float>(v.hi + v.lo);
}

// v rounded once to float: hi's rounding, unless hi lies exactly halfway between two floats and the low part
// says on which side the exact value is.
inline float roundedOnce(DoubleDouble v)
{
    const float f = static_cast<float>(v.hi);
    const double gap = v.hi - static_cast<double>(f);
    if (gap == 0.0 || v.lo == 0.0)
        return f;
    const float other = nextFloat(f, gap > 0.0);
    if (v.hi != (static_cast<double>(f) + static_cast<double>(other)) / 2.0)
        return f;
    return (v.lo > 0.0) == (gap > 0.0) ? other : f;
}

} // namespace playmath
