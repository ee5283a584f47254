#include "platform/Fft.h"

#include <array>
#include <cassert>
#include <cmath>
#include <memory>
#include <numbers>

namespace platform {

RealFft::RealFft(int size)
    : size_(size), half_(size / 2), input_(static_cast<std::size_t>(size)),
      amplitudes_(static_cast<std::size_t>(half_)), re_(static_cast<std::size_t>(half_)),
      im_(static_cast<std::size_t>(half_)), bitReversed_(static_cast<std::size_t>(half_)),
      splitCos_(static_cast<std::size_t>(half_)), splitSin_(static_cast<std::size_t>(half_))
{
    assert(size >= 4 && (size & (size - 1)) == 0);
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

void RealFft::transformHalf()
{
    float* re = re_.data();
    float* im = im_.data();
    const float* in = input_.data();
    // Even samples as real parts, odd ones as imaginary parts, loaded straight into bit-reversed order.
    for (int m = 0; m < half_; ++m) {
        const int to = bitReversed_[static_cast<std::size_t>(m)];
        re[to] = in[2 * m];
        im[to] = in[2 * m + 1];
    }
    // First stage: its only twiddle is 1.
    for (int a = 0; a < half_; a += 2) {
        const float tr = re[a + 1];
        const float ti = im[a + 1];
        re[a + 1] = re[a] - tr;
        im[a + 1] = im[a] - ti;
        re[a] += tr;
        im[a] += ti;
    }
    const float* cosines = stageCos_.data() + 1;
    const float* sines = stageSin_.data() + 1;
    for (int length = 4; length <= half_; length *= 2) {
        const int span = length / 2;
        for (int block = 0; block < half_; block += length) {
            float* reA = re + block;
            float* imA = im + block;
            float* reB = reA + span;
            float* imB = imA + span;
            for (int j = 0; j < span; ++j) {
                const float wr = cosines[j];
                const float wi = sines[j];
                const float tr = wr * reB[j] - wi * imB[j];
                const float ti = wr * imB[j] + wi * reB[j];
                reB[j] = reA[j] - tr;
                imB[j] = imA[j] - ti;
                reA[j] += tr;
                imA[j] += ti;
            }
        }
        cosines += span;
        sines += span;
    }
}

const float* RealFft::magnitudes()
{
    transformHalf();
    const float* re = re_.data();
    const float* im = im_.data();
    // X(k) = E(k) + W^k O(k), with E and O the transforms of the even and odd samples:
    // E = (Z(k) + conj Z(M-k)) / 2 and O = (Z(k) - conj Z(M-k)) / 2i, M = N/2.
    for (int k = 0; k < half_; ++k) {
        const int mirror = k == 0 ? 0 : half_ - k;
        const float evenRe = 0.5f * (re[k] + re[mirror]);
        const float evenIm = 0.5f * (im[k] - im[mirror]);
        const float oddRe = 0.5f * (im[k] + im[mirror]);
        const float oddIm = -0.5f * (re[k] - re[mirror]);
        const float wr = splitCos_[static_cast<std::size_t>(k)];
        const float wi = splitSin_[static_cast<std::size_t>(k)];
        const float xr = evenRe + wr * oddRe - wi * oddIm;
        const float xi = evenIm + wr * oddIm + wi * oddRe;
        amplitudes_[static_cast<std::size_t>(k)] = std::sqrt(xr * xr + xi * xi);
    }
    return amplitudes_.data();
}

} // namespace platform
