// Fuzzes the play's own functions against the C library's: every 12 bytes of the input are an angle, a
// point (y, x) and a twiddle factor's index and table size, and each result must have the bits glibc gives
// once rounded to float, as the play rounds it. Any difference aborts with the arguments.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "platform/math/PlayMath.h"

namespace
{

// Compares bit patterns, so +0 and -0 count as different, while two NaNs match whatever their
// payloads: a != a holds only for a NaN.
bool same(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b) || (a != a && b != b);
}

[[noreturn]] void differs(const char* what, float got, float want)
{
    // %a prints the exact value in hexadecimal, so a difference in the last bit stays visible;
    // widening to double loses nothing.
    std::fprintf(stderr, "%s: %a (0x%08x) instead of glibc's %a (0x%08x)\n", what, static_cast<double>(got),
                 std::bit_cast<std::uint32_t>(got), static_cast<double>(want),
                 std::bit_cast<std::uint32_t>(want));
    std::abort();
}

// Reads four bytes, which the caller must have checked are there. Any pattern can come out,
// including NaN, infinities and subnormals.
float floatAt(const std::uint8_t* data)
{
    std::uint32_t bits = 0;
    // Copied because data need not be aligned for a float.
    std::memcpy(&bits, data, sizeof bits);
    return std::bit_cast<float>(bits);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    char what[96];
    // A tail shorter than 12 bytes is ignored; testing size first keeps the unsigned subtraction
    // from wrapping.
    for (; size >= 12; data += 12, size -= 12) {
        const float angle = floatAt(data);
        const playmath::SinCos turn = playmath::sinCos(angle);
        std::snprintf(what, sizeof what, "sin(%a)", static_cast<double>(angle));
        const float wantSin = static_cast<float>(std::sin(static_cast<double>(angle)));
        if (!same(turn.sin, wantSin))
            differs(what, turn.sin, wantSin);
        std::snprintf(what, sizeof what, "cos(%a)", static_cast<double>(angle));
        const float wantCos = static_cast<float>(std::cos(static_cast<double>(angle)));
        if (!same(turn.cos, wantCos))
            differs(what, turn.cos, wantCos);

        // The angle's four bytes serve again as x, so only y is read here.
        const float y = floatAt(data + 4);
        std::snprintf(what, sizeof what, "atan2(%a, %a)", static_cast<double>(y), static_cast<double>(angle));
        const float wantAtan =
            static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(angle)));
        const float gotAtan = playmath::atan2(y, angle);
        if (!same(gotAtan, wantAtan))
            differs(what, gotAtan, wantAtan);

        std::uint32_t index = 0;
        std::memcpy(&index, data + 8, sizeof index);
        // The top five bits pick a power of two from 8 to 2^30, and the low 27 bits, reduced
        // modulo n, give k. For example, 0x10000005 has top bits 2, so n = 32 and k = 5.
        const long long n = 1LL << (3 + (index >> 27) % 28);
        const long long k = static_cast<long long>(index & 0x7ffffff) % n;
        // Multiplying by k in long double before dividing by n avoids an integer k / n, which
        // would be 0.
        const long double theta = -2.0L * std::numbers::pi_v<long double> * k / n;
        std::snprintf(what, sizeof what, "twiddle %lld of %lld", k, n);
        const float wantTwiddleCos = static_cast<float>(std::cos(theta));
        const float wantTwiddleSin = static_cast<float>(std::sin(theta));
        if (!same(playmath::twiddleCos(k, n), wantTwiddleCos))
            differs(what, playmath::twiddleCos(k, n), wantTwiddleCos);
        if (!same(playmath::twiddleSin(k, n), wantTwiddleSin))
            differs(what, playmath::twiddleSin(k, n), wantTwiddleSin);
    }
    return 0;
}
