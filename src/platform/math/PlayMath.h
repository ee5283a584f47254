#pragma once
// The play's arithmetic of its own: the functions whose results reach the play's state or the spectrum,
// built from additions, multiplications, divisions and square roots only, in one order, so that every
// compiler and system gives the same bits. Each result is the exact value rounded to double and then to
// float, as a correctly rounded double function followed by a cast to float gives it.

namespace playmath
{

// sin(x) and cos(x) of a float, as float(sin(double(x))) and float(cos(double(x))).
struct SinCos {
    float sin;
    float cos;
};
SinCos sinCos(float x);

// The angle of the point (x, y) from the positive x axis, in (-pi, pi], as float(atan2(double(y),
// double(x))), with the C library's answers for signed zeros, infinities and NaN.
float atan2(float y, float x);

// Whether a length whose square is `squared` reaches `distance`: sqrt(squared) >= distance.
bool reaches(float squared, float distance);

// The spectrum's twiddle factors: cos and sin of -2 pi k / n for a power of two n and 0 <= k < 2^40, with
// the angle rounded as the long double product (-2 pi) k / n rounds it and the exact cos or sin of that
// angle rounded once to float.
float twiddleCos(long long k, long long n);
float twiddleSin(long long k, long long n);

} // namespace playmath
