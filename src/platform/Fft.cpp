#include "platform/Fft.h"

#include <array>
#include <cassert>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace platform {

namespace {

// Four floats processed together (SSE on x86-64, NEON on ARM) through the compiler's vector extension.
using Lanes = float __attribute__((vector_size(16)));

Lanes load(const float* from)
{
    Lanes lanes;
    std::memcpy(&lanes, from, sizeof lanes);
    return lanes;
}

// The four floats that end at `last`, in reverse order.
Lanes loadReversed(const float* last)
{
    const Lanes lanes = load(last - 3);
    return Lanes{lanes[3], lanes[2], lanes[1], lanes[0]};
}

void store(float* to, Lanes lanes)
{
    std::memcpy(to, &lanes, sizeof lanes);
}

Lanes squareRoot(Lanes value)
{
#if defined(__SSE__)
    return _mm_sqrt_ps(value);
#else
    return Lanes{std::sqrt(value[0]), std::sqrt(value[1]), std::sqrt(value[2]), std::sqrt(value[3])};
#endif
}

} // namespace

RealFft::RealFft(int size)
    : size_(size), half_(size / 2), amplitudes_(static_cast<std::size_t>(half_)),
      re_(static_cast<std::size_t>(half_)), im_(static_cast<std::size_t>(half_)),
      bitReversed_(static_cast<std::size_t>(half_)), splitCos_(static_cast<std::size_t>(half_)),
      splitSin_(static_cast<std::size_t>(half_))
{
    assert(size >= 8 && (size & (size - 1)) == 0);
    int bits = 0;
    while ((1 << bits) < half_)
        ++bits;
    for (int i = 0; i < half_; ++i) {
        int reversed = 0;
        for (int b = 0; b < bits; ++b)
            reversed |= ((i >> b) & 1) << (bits - 1 - b);
        bitReversed_[static_cast<std::size_t>(i)] = reversed;
    }
    // Angles in double precision, so twiddle error does not grow with the size.
    for (int length = 2; length <= half_; length *= 2) {
        for (int j = 0; j < length / 2; ++j) {
            const double angle = -2.0 * std::numbers::pi * j / length;
            stageCos_.push_back(static_cast<float>(std::cos(angle)));
            stageSin_.push_back(static_cast<float>(std::sin(angle)));
        }
    }
    for (int k = 0; k < half_; ++k) {
        const double angle = -2.0 * std::numbers::pi * k / size;
        splitCos_[static_cast<std::size_t>(k)] = static_cast<float>(std::cos(angle));
        splitSin_[static_cast<std::size_t>(k)] = static_cast<float>(std::sin(angle));
    }
}

RealFft& RealFft::forSize(int size)
{
    // One plan per power of two up to 2^30, per thread: the spectrum may be asked for from any thread.
    thread_local std::array<std::unique_ptr<RealFft>, 31> plans;
    int log2 = 0;
    while ((1 << log2) < size)
        ++log2;
    auto& plan = plans[static_cast<std::size_t>(log2)];
    if (!plan)
        plan = std::make_unique<RealFft>(size);
    return *plan;
}

const float* RealFft::magnitudes(const std::int16_t* stereoFrames, int channel)
{
    loadBitReversed(stereoFrames, channel);
    transformHalf();
    splitIntoAmplitudes();
    return amplitudes_.data();
}

void RealFft::loadBitReversed(const std::int16_t* stereoFrames, int channel)
{
    // Even samples as real parts, odd ones as imaginary parts, in bit-reversed order, converted on the
    // way. Gathering (scattered reads, in-order writes) is much cheaper than scattering the writes.
    constexpr float kScale = 1.0f / 32768.0f;
    const int* reversed = bitReversed_.data();
    float* re = re_.data();
    float* im = im_.data();
    if (channel < 0) {
        for (int m = 0; m < half_; ++m) {
            const std::int16_t* pair = stereoFrames + 4 * reversed[m];
            re[m] = (static_cast<float>(pair[0]) + static_cast<float>(pair[1])) * (0.5f * kScale);
            im[m] = (static_cast<float>(pair[2]) + static_cast<float>(pair[3])) * (0.5f * kScale);
        }
        return;
    }
    for (int m = 0; m < half_; ++m) {
        const std::int16_t* pair = stereoFrames + 4 * reversed[m] + channel;
        re[m] = static_cast<float>(pair[0]) * kScale;
        im[m] = static_cast<float>(pair[2]) * kScale;
    }
}

void RealFft::transformHalf()
{
    float* re = re_.data();
    float* im = im_.data();
    // The first two stages fused: their twiddles are 1 and -i, so they need no multiplications.
    for (int a = 0; a < half_; a += 4) {
        const float r0 = re[a] + re[a + 1];
        const float i0 = im[a] + im[a + 1];
        const float r1 = re[a] - re[a + 1];
        const float i1 = im[a] - im[a + 1];
        const float r2 = re[a + 2] + re[a + 3];
        const float i2 = im[a + 2] + im[a + 3];
        const float r3 = re[a + 2] - re[a + 3];
        const float i3 = im[a + 2] - im[a + 3];
        re[a] = r0 + r2;
        im[a] = i0 + i2;
        re[a + 2] = r0 - r2;
        im[a + 2] = i0 - i2;
        // (r3 + i i3) * -i = i3 - i r3
        re[a + 1] = r1 + i3;
        im[a + 1] = i1 - r3;
        re[a + 3] = r1 - i3;
        im[a + 3] = i1 + r3;
    }
    // Every later stage has spans of 4 or more, so its butterflies go four at a time.
    const float* cosines = stageCos_.data() + 3;
    const float* sines = stageSin_.data() + 3;
    for (int length = 8; length <= half_; length *= 2) {
        const int span = length / 2;
        for (int block = 0; block < half_; block += length) {
            float* reA = re + block;
            float* imA = im + block;
            float* reB = reA + span;
            float* imB = imA + span;
            for (int j = 0; j < span; j += 4) {
                const Lanes wr = load(cosines + j);
                const Lanes wi = load(sines + j);
                const Lanes br = load(reB + j);
                const Lanes bi = load(imB + j);
                const Lanes ar = load(reA + j);
                const Lanes ai = load(imA + j);
                const Lanes tr = wr * br - wi * bi;
                const Lanes ti = wr * bi + wi * br;
                store(reB + j, ar - tr);
                store(imB + j, ai - ti);
                store(reA + j, ar + tr);
                store(imA + j, ai + ti);
            }
        }
        cosines += span;
        sines += span;
    }
}

void RealFft::splitIntoAmplitudes()
{
    const float* re = re_.data();
    const float* im = im_.data();
    const float* cosines = splitCos_.data();
    const float* sines = splitSin_.data();
    float* out = amplitudes_.data();
    // X(k) = E(k) + W^k O(k), with E and O the transforms of the even and odd samples:
    // E = (Z(k) + conj Z(M-k)) / 2 and O = (Z(k) - conj Z(M-k)) / 2i, M = N/2, Z(M) = Z(0).
    const auto one = [&](int k) {
        const int mirror = k == 0 ? 0 : half_ - k;
        const float evenRe = 0.5f * (re[k] + re[mirror]);
        const float evenIm = 0.5f * (im[k] - im[mirror]);
        const float oddRe = 0.5f * (im[k] + im[mirror]);
        const float oddIm = -0.5f * (re[k] - re[mirror]);
        const float xr = evenRe + cosines[k] * oddRe - sines[k] * oddIm;
        const float xi = evenIm + cosines[k] * oddIm + sines[k] * oddRe;
        out[k] = std::sqrt(xr * xr + xi * xi);
    };
    for (int k = 0; k < 4; ++k)
        one(k);
    const Lanes half = {0.5f, 0.5f, 0.5f, 0.5f};
    for (int k = 4; k < half_; k += 4) {
        const Lanes reK = load(re + k);
        const Lanes imK = load(im + k);
        const Lanes reM = loadReversed(re + half_ - k);
        const Lanes imM = loadReversed(im + half_ - k);
        const Lanes evenRe = half * (reK + reM);
        const Lanes evenIm = half * (imK - imM);
        const Lanes oddRe = half * (imK + imM);
        const Lanes oddIm = half * (reM - reK);
        const Lanes wr = load(cosines + k);
        const Lanes wi = load(sines + k);
        const Lanes xr = evenRe + wr * oddRe - wi * oddIm;
        const Lanes xi = evenIm + wr * oddIm + wi * oddRe;
        store(out + k, squareRoot(xr * xr + xi * xi));
    }
}

} // namespace platform
