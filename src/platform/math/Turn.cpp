#include <bit>
#include <cstdint>

#include "platform/math/PlayMath.h"
#include "platform/math/internal/FloatRounding.h"
#include "platform/math/internal/Kernels.h"

namespace playmath
{
namespace
{

__extension__ using Wide = unsigned __int128;

// pi as an x87 long double holds it: this significand times 2^-62.
constexpr std::uint64_t kLongDoublePi = 0xC90FDAA22168C235;

// 2 pi k / n as the long double product (-2 pi) k / n rounds it (64 bits, to nearest even; the division
// by a power of two is exact), without its sign, held exactly in a double-double.
DoubleDouble longDoubleAngle(long long k, long long n)
{
    Wide p = static_cast<Wide>(kLongDoublePi) * static_cast<std::uint64_t>(k);
    int exponent = -61 - std::countr_zero(static_cast<std::uint64_t>(n));
    const auto high = static_cast<std::uint64_t>(p >> 64);
    if (high != 0) {
        int shift = 64 - std::countl_zero(high);
        const Wide rest = p & ((Wide{1} << shift) - 1);
        const Wide half = Wide{1} << (shift - 1);
        auto q = static_cast<std::uint64_t>(p >> shift);
        if (rest > half || (rest == half && (q & 1) != 0)) {
            ++q;
            if (q == 0) {
                q = std::uint64_t{1} << 63;
                ++shift;
            }
        }
        p = q;
        exponent += shift;
    }
    const auto significand = static_cast<std::uint64_t>(p);
    return {static_cast<double>(significand & ~std::uint64_t{0x7ff}) * powerOfTwo(exponent),
            static_cast<double>(significand & 0x7ff) * powerOfTwo(exponent)};
}

DoubleDouble ofTurn(long long k, long long n, bool cosine)
{
    const DoubleDouble angle = longDoubleAngle(k, n);
    const int quarters = static_cast<int>((angle.hi / kHalfPi.hi + 0x1.8p52) - 0x1.8p52);
    const DoubleDouble r = angle - kHalfPi * static_cast<double>(quarters);
    const OfQuarters<DoubleDouble> value(quarters, r);
    return cosine ? value.cos : value.sin;
}

} // namespace

float twiddleCos(long long k, long long n)
{
    return roundedOnce(ofTurn(k, n, true));
}

float twiddleSin(long long k, long long n)
{
    return -roundedOnce(ofTurn(k, n, false));
}

} // namespace playmath
