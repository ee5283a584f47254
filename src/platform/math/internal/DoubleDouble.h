#pragma once
// Numbers held as the unevaluated sum of two doubles (about 106 bits), from error-free transformations of
// the basic operations. Nothing here may be fused into a multiply-add: the library is built with
// -ffp-contract=off, and the exact product splits its factors instead of relying on one.
#include <bit>
#include <cstdint>

namespace playmath
{

struct DoubleDouble {
    double hi;
    double lo;
};

// a + b exactly, as the rounded sum and its error (any magnitudes).
inline DoubleDouble twoSum(double a, double b)
{
    const double s = a + b;
    const double bb = s - a;
    const double err = (a - (s - bb)) + (b - bb);
    return {s, err};
}

// a + b exactly when |a| >= |b| (or a is 0).
inline DoubleDouble quickTwoSum(double a, double b)
{
    const double s = a + b;
    return {s, b - (s - a)};
}

// a * b exactly, by splitting each factor into halves of 26 bits (Dekker).
inline DoubleDouble twoProduct(double a, double b)
{
    constexpr double kSplit = 134217729.0; // 2^27 + 1
    const double p = a * b;
    const double ta = kSplit * a;
    const double ahi = ta - (ta - a);
    const double alo = a - ahi;
    const double tb = kSplit * b;
    const double bhi = tb - (tb - b);
    const double blo = b - bhi;
    const double err = ((ahi * bhi - p) + ahi * blo + alo * bhi) + alo * blo;
    return {p, err};
}

inline DoubleDouble operator+(DoubleDouble a, DoubleDouble b)
{
    const DoubleDouble s = twoSum(a.hi, b.hi);
    const DoubleDouble t = twoSum(a.lo, b.lo);
    DoubleDouble r = quickTwoSum(s.hi, s.lo + t.hi);
    r = quickTwoSum(r.hi, r.lo + t.lo);
    return r;
}

inline DoubleDouble operator-(DoubleDouble a)
{
    return {-a.hi, -a.lo};
}

inline DoubleDouble operator-(DoubleDouble a, DoubleDouble b)
{
    return a + -b;
}

inline DoubleDouble operator-(DoubleDouble a, double b)
{
    return a - DoubleDouble{b, 0.0};
}

inline DoubleDouble operator*(DoubleDouble a, DoubleDouble b)
{
    const DoubleDouble p = twoProduct(a.hi, b.hi);
    return quickTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

inline DoubleDouble operator*(DoubleDouble a, double b)
{
    const DoubleDouble p = twoProduct(a.hi, b);
    return quickTwoSum(p.hi, p.lo + a.lo * b);
}

inline DoubleDouble operator/(DoubleDouble a, DoubleDouble b)
{
    const double q1 = a.hi / b.hi;
    DoubleDouble r = a - b * q1;
    const double q2 = r.hi / b.hi;
    r = r - b * q2;
    const double q3 = r.hi / b.hi;
    return DoubleDouble{q1, 0.0} + DoubleDouble{q2, 0.0} + DoubleDouble{q3, 0.0};
}

inline DoubleDouble operator/(DoubleDouble a, double b)
{
    return a / DoubleDouble{b, 0.0};
}

// 2^exponent, built from its bits (-1022 < exponent < 1024).
inline double powerOfTwo(int exponent)
{
    return std::bit_cast<double>(static_cast<std::uint64_t>(exponent + 1023) << 52);
}

// pi / 2 and pi to about 107 bits.
inline constexpr DoubleDouble kHalfPi = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};
inline constexpr DoubleDouble kPi = {0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};

} // namespace playmath
