#include <bit>
#include <cstdint>

#include "platform/math/PlayMath.h"
#include "platform/math/internal/FloatRounding.h"
#include "platform/math/internal/Kernels.h"
#include "platform/math/internal/QuarterTurns.h"

namespace playmath
{
namespace
{

// Below pi/4 no reduction is needed; below 2^-12, sin x rounds to x and cos x to 1.
constexpr float kBelowQuarterPi = 0x1.921fb4p-1f;
constexpr float kTiny = 0x1p-12f;
// The quick values are within 2^-46 of themselves: 128 units of their last place, kept well clear of.
constexpr std::int64_t kMargin = 1024;

// f with the sign of x flipped in when x is negative: sin(-x) = -sin(x).
float withSignOf(float x, float f)
{
    return std::bit_cast<float>(std::bit_cast<std::uint32_t>(f) ^
                                (std::bit_cast<std::uint32_t>(x) & 0x80000000u));
}

} // namespace

SinCos sinCos(float x)
{
    const float ax = std::bit_cast<float>(std::bit_cast<std::uint32_t>(x) & 0x7fffffffu);
    if (!(ax <= 0x1.fffffep127f))
        return {x - x, x - x}; // NaN for NaN and the infinities
    if (ax < kTiny)
        return {x, 1.0f};
    int quarters = 0;
    double r = ax;
    if (ax <= kBelowQuarterPi || reduceQuickly(ax, &quarters, &r)) {
        const OfQuarters<double> quick(quarters, r);
        if (roundsClearly(quick.sin, kMargin) && roundsClearly(quick.cos, kMargin))
            return {withSignOf(x, static_cast<float>(quick.sin)), static_cast<float>(quick.cos)};
    }
    DoubleDouble accurate{ax, 0.0};
    quarters = 0;
    if (ax > kBelowQuarterPi)
        reduceAccurately(ax, &quarters, &accurate);
    const OfQuarters<DoubleDouble> exact(quarters, accurate);
    return {withSignOf(x, roundedTwice(exact.sin)), roundedTwice(exact.cos)};
}

} // namespace playmath
