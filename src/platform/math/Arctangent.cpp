#include <array>
#include <bit>
#include <cstdint>

#include "platform/math/PlayMath.h"
#include "platform/math/internal/FloatRounding.h"

namespace playmath
{
namespace
{

// atan(k/8) for k = 0..8, to about 107 bits: the arctangent of t is that of the nearest eighth and of
// u = (t - k/8) / (1 + t k/8), |u| <= 1/16.
constexpr std::array<DoubleDouble, 9> kAtanOfEighths = {{
    {0.0, 0.0},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
}};

// The quick value is within 2^-48 of itself: 32 units of its last place, kept well clear of.
constexpr std::int64_t kMargin = 8192;
// The double-double series runs to u^35: the next term is below 2^-140.
constexpr int kLastPower = 35;

int nearestEighth(double t)
{
    return static_cast<int>((t * 8.0 + 0x1.8p52) - 0x1.8p52);
}

// atan(u) for |u| <= 1/16, to u^17: the next term is below 2^-72 of u.
double atanNear(double u)
{
    const double u2 = u * u;
    const double p =
        -1.0 / 3 +
        u2 * (1.0 / 5 +
              u2 * (-1.0 / 7 + u2 * (1.0 / 9 + u2 * (-1.0 / 11 +
                                                     u2 * (1.0 / 13 + u2 * (-1.0 / 15 + u2 * (1.0 / 17)))))));
    return u + (u * u2) * p;
}

DoubleDouble atanNear(DoubleDouble u)
{
    const DoubleDouble u2 = u * u;
    DoubleDouble sum{0.0, 0.0};
    // Horner's scheme from the highest power down: sum = 1/k - u2 sum.
    for (int k = kLastPower; k >= 3; k -= 2)
        sum = DoubleDouble{1.0, 0.0} / static_cast<double>(k) - u2 * sum;
    return u - u * u2 * sum;
}

// The angle of (ax, ay), both positive and finite, to about 2^-100, from the arctangent of the smaller
// over the larger.
float accurate(double ay, double ax, bool swapped, bool leftward, bool below)
{
    const double num = swapped ? ax : ay;
    const double den = swapped ? ay : ax;
    const double q = num / den;
    const DoubleDouble p = twoProduct(q, den);
    const double remainder = (num - p.hi) - p.lo;
    const DoubleDouble t = quickTwoSum(q, remainder / den);
    const int k = nearestEighth(t.hi);
    const double c = k * 0.125;
    const DoubleDouble u = (t - c) / (DoubleDouble{1.0, 0.0} + t * c);
    DoubleDouble angle = kAtanOfEighths[static_cast<std::size_t>(k)] + atanNear(u);
    if (swapped)
        angle = kHalfPi - angle;
    if (leftward)
        angle = kPi - angle;
    const float f = roundedTwice(angle);
    return below ? -f : f;
}

} // namespace

float atan2(float y, float x)
{
    if (x != x || y != y)
        return x + y;
    const bool below = std::bit_cast<std::uint32_t>(y) >> 31 != 0;
    const bool leftward = std::bit_cast<std::uint32_t>(x) >> 31 != 0;
    const double ay = below ? -static_cast<double>(y) : static_cast<double>(y);
    const double ax = leftward ? -static_cast<double>(x) : static_cast<double>(x);
    constexpr double kInfinity = std::bit_cast<double>(std::uint64_t{0x7ff0000000000000});
    double special = -1.0;
    if (ay == 0.0 || (ax == kInfinity && ay != kInfinity))
        special = leftward ? kPi.hi : 0.0; // along the x axis
    else if (ax == 0.0 || (ay == kInfinity && ax != kInfinity))
        special = kHalfPi.hi; // along the y axis
    else if (ay == kInfinity)
        special = leftward ? (kPi * 0.75).hi : kHalfPi.hi * 0.5; // both infinite
    if (special >= 0.0) {
        const auto f = static_cast<float>(special);
        return below ? -f : f;
    }

    const bool swapped = ay > ax;
    const double t = swapped ? ax / ay : ay / ax;
    const int k = nearestEighth(t);
    const double c = k * 0.125;
    const double u = (t - c) / (1.0 + t * c);
    const DoubleDouble& base = kAtanOfEighths[static_cast<std::size_t>(k)];
    double angle = base.hi + (base.lo + atanNear(u));
    if (swapped)
        angle = (kHalfPi.hi - angle) + kHalfPi.lo;
    if (leftward)
        angle = (kPi.hi - angle) + kPi.lo;
    if (!roundsClearly(angle, kMargin))
        return accurate(ay, ax, swapped, leftward, below);
    const auto f = static_cast<float>(angle);
    return below ? -f : f;
}

} // namespace playmath
