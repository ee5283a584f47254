#include <array>
#include <bit>
#include <cstdint>

#include "platform/math/internal/QuarterTurns.h"

namespace playmath
{
namespace
{

// 2/pi in binary, 32 bits a word from the point on (384 bits, more than the largest float needs).
constexpr std::array<std::uint32_t, 12> kTwoOverPiBits = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041,
    0xFE5163AB, 0xDEBBC561, 0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C,
};

constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;
// pi/2 in three parts; the first two have 34 bits, so their products by a quarter count below 2^19 are exact.
constexpr double kHalfPi1 = 0x1.921fb544p+0;
constexpr double kHalfPi2 = 0x1.0b4611a6p-34;
constexpr double kHalfPi3 = 0x1.3198a2e037073p-69;
constexpr float kQuickLimit = 0x1p19f;
// Below 2^19 the three-part reduction's error is under 2^-101 besides a rounding of r itself, so r is good
// to 2^-52 of itself down to 2^-48 (no float below 2^19 comes closer than about 2^-30 to a multiple of
// pi/2: the guard is for the proof, not for any argument).
constexpr double kSmallest = 0x1p-48;

// x * 2/pi for x = m 2^e, from the words of 2/pi that can reach the last two bits of the whole part or
// the fraction: `Words` words from the first one whose products are not all multiples of 4.
template <int Words> struct Product {
    std::array<std::uint32_t, Words + 1> word{}; // least significant first
    int point = 0;                               // bits below the binary point

    explicit Product(float ax)
    {
        const auto bits = std::bit_cast<std::uint32_t>(ax);
        const auto m = static_cast<std::uint64_t>((bits & 0x7fffffu) | 0x800000u);
        const int e = static_cast<int>(bits >> 23) - 150;
        const int first = e >= 2 ? (e - 2) / 32 : 0;
        std::uint64_t carry = 0;
        for (int i = Words - 1; i >= 0; --i) {
            const std::uint64_t p =
                m * kTwoOverPiBits[static_cast<std::size_t>(first) + static_cast<std::size_t>(i)] + carry;
            word[static_cast<std::size_t>(Words - 1 - i)] = static_cast<std::uint32_t>(p);
            carry = p >> 32;
        }
        word[Words] = static_cast<std::uint32_t>(carry);
        point = 32 * (first + Words) - e;
    }

    // The 64 bits from bit `from` up (bits below 0 are zeros).
    std::uint64_t bitsFrom(int from) const
    {
        std::uint64_t out = 0;
        for (int i = 0; i <= Words; ++i) {
            const int shift = 32 * i - from;
            if (shift >= 64 || shift <= -32)
                continue;
            const std::uint64_t w = word[static_cast<std::size_t>(i)];
            out |= shift >= 0 ? w << shift : w >> -shift;
        }
        return out;
    }

    // The quarter count, rounded to nearest, and the fraction's top 64 `count` words after it (the
    // fraction is taken from the nearest whole number: negative when the product lies above it).
    template <int Count> int split(std::array<std::uint64_t, Count>* fraction, bool* negative) const
    {
        int quarters = static_cast<int>(bitsFrom(point) & 3);
        for (int i = 0; i < Count; ++i)
            (*fraction)[static_cast<std::size_t>(i)] = bitsFrom(point - 64 * (i + 1));
        *negative = ((*fraction)[0] >> 63) != 0;
        if (*negative) {
            ++quarters;
            // 1 - fraction, in two's complement over all the words.
            bool borrow = true;
            for (int i = Count - 1; i >= 0; --i) {
                auto& w = (*fraction)[static_cast<std::size_t>(i)];
                w = ~w + (borrow ? 1 : 0);
                borrow = borrow && w == 0;
            }
        }
        return quarters & 3;
    }
};

double scaled(std::uint64_t w, int exponent)
{
    return static_cast<double>(w) * powerOfTwo(exponent);
}

} // namespace

bool reduceQuickly(float ax, int* quarters, double* r)
{
    if (ax < kQuickLimit) {
        const double x = ax;
        const double n = (x * kTwoOverPi + 0x1.8p52) - 0x1.8p52;
        *r = ((x - n * kHalfPi1) - n * kHalfPi2) - n * kHalfPi3;
        *quarters = static_cast<int>(n) & 3;
        return *r >= kSmallest || *r <= -kSmallest;
    }
    const Product<5> product(ax);
    std::array<std::uint64_t, 2> fraction{};
    bool negative = false;
    *quarters = product.split<2>(&fraction, &negative);
    const int zeros = std::countl_zero(fraction[0]);
    if (zeros > 40)
        return false;
    const std::uint64_t top =
        zeros == 0 ? fraction[0] : (fraction[0] << zeros) | (fraction[1] >> (64 - zeros));
    const double f = scaled(top, -64 - zeros);
    *r = (negative ? -f : f) * kHalfPi.hi;
    return true;
}

void reduceAccurately(float ax, int* quarters, DoubleDouble* r)
{
    const Product<8> product(ax);
    std::array<std::uint64_t, 3> fraction{};
    bool negative = false;
    *quarters = product.split<3>(&fraction, &negative);
    // The fraction's six 32-bit halves are exact doubles; summed from the smallest up.
    DoubleDouble f{0.0, 0.0};
    for (int i = 5; i >= 0; --i) {
        const std::uint64_t half =
            (fraction[static_cast<std::size_t>(i / 2)] >> (i % 2 == 0 ? 32 : 0)) & 0xffffffffu;
        f = f + DoubleDouble{scaled(half, -32 * (i + 1)), 0.0};
    }
    *r = f * kHalfPi;
    if (negative)
        *r = -*r;
}

} // namespace playmath
