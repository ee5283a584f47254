#pragma once
// sin and cos of a remainder |r| <= pi/4 + a hair, by their Taylor series: in doubles (to about 2^-52 of
// the value) and in double-doubles (to about 2^-100).
#include <array>

#include "platform/math/internal/DoubleDouble.h"

namespace playmath
{

namespace kernels
{

constexpr int kFactorials = 16;

inline constexpr std::array<double, kFactorials> inverseFactorials()
{
    std::array<double, kFactorials> out{};
    double factorial = 1.0;
    for (int k = 0; k < kFactorials; ++k) {
        if (k > 0)
            factorial *= k;
        out[static_cast<std::size_t>(k)] = 1.0 / factorial;
    }
    return out;
}

// 1/k!, each the double nearest to it (k! itself is exact in a double).
inline constexpr auto kInverse = inverseFactorials();
inline constexpr double term(int k)
{
    return ((k / 2) % 2 == 0 ? 1.0 : -1.0) * kInverse[static_cast<std::size_t>(k)];
}

} // namespace kernels

// Up to r^15 / 15! and r^14 / 14!: the first terms left out are below 2^-53 and 2^-49 of the values.
// Estrin's scheme, so that the products do not wait on one another.
inline double sinNear(double r)
{
    const double r2 = r * r;
    const double r4 = r2 * r2;
    const double r8 = r4 * r4;
    const double low =
        (kernels::term(3) + r2 * kernels::term(5)) + r4 * (kernels::term(7) + r2 * kernels::term(9));
    const double high = (kernels::term(11) + r2 * kernels::term(13)) + r4 * kernels::term(15);
    return r + (r * r2) * (low + r8 * high);
}

inline double cosNear(double r)
{
    const double r2 = r * r;
    const double r4 = r2 * r2;
    const double r8 = r4 * r4;
    const double low =
        (kernels::term(4) + r2 * kernels::term(6)) + r4 * (kernels::term(8) + r2 * kernels::term(10));
    const double high = kernels::term(12) + r2 * kernels::term(14);
    return 1.0 + r2 * (kernels::term(2) + r2 * (low + r8 * high));
}

DoubleDouble sinNear(DoubleDouble r);
DoubleDouble cosNear(DoubleDouble r);

// The sine and cosine of an angle of `quarters` quarter turns and r, from those of r.
template <class Number> struct OfQuarters {
    Number sin;
    Number cos;
    OfQuarters(int quarters, Number r)
    {
        // Without branches: the quarter of a turn is as good as random from one bullet to the next.
        const Number both[2] = {sinNear(r), cosNear(r)};
        constexpr double kSign[2] = {1.0, -1.0};
        sin = both[quarters & 1] * kSign[(quarters >> 1) & 1];
        cos = both[(quarters + 1) & 1] * kSign[((quarters + 1) >> 1) & 1];
    }
};

} // namespace playmath
