#include "platform/audio/Fft.h"

#include <array>
#include <cassert>
#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <numbers>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "platform/math/PlayMath.h"

// The transform is written once and built twice on x86-64: for AVX2 and for any x86-64 processor
// (see transformAvx2 and transformGeneric). Every piece of it is forced inline into those two, so each
// build holds its own copy for its instruction set; a helper left out of line would run generic code
// inside the AVX2 build. Neither build may fuse a multiply and an add: the AVX2 one is built without
// FMA and the file with -ffp-contract=off, so both round every product and sum alike and give the
// same bits on every machine.
#define FFT_INLINE [[gnu::always_inline]] inline

namespace platform
{

namespace
{

constexpr float kSampleScale = 1.0f / 32768.0f;

// Eight floats processed together through the compiler's vector extension.
using Lanes = float __attribute__((vector_size(32)));
using Words = std::int32_t __attribute__((vector_size(32)));
using UnsignedWords = std::uint32_t __attribute__((vector_size(32)));
constexpr int kLanes = 8;
// Complex numbers in a block whose stages run one after another (8 KB with their twiddles, well inside
// any first-level cache).
constexpr int kCachedBlock = 512;

// Eight complex numbers. Helpers pass these and never a lone Lanes: a 64-byte struct travels in memory
// under every instruction set, while a lone 32-byte vector would travel differently in the AVX2 kernels
// and the generic helpers whenever a helper is not inlined.
struct Complex8 {
    Lanes re;
    Lanes im;
};

FFT_INLINE Complex8 load(const float* re, const float* im, int at)
{
    Complex8 z;
    std::memcpy(&z.re, re + at, sizeof z.re);
    std::memcpy(&z.im, im + at, sizeof z.im);
    return z;
}

FFT_INLINE void store(float* re, float* im, int at, const Complex8& z)
{
    std::memcpy(re + at, &z.re, sizeof z.re);
    std::memcpy(im + at, &z.im, sizeof z.im);
}

FFT_INLINE Complex8 operator+(const Complex8& a, const Complex8& b)
{
    return {a.re + b.re, a.im + b.im};
}

FFT_INLINE Complex8 operator-(const Complex8& a, const Complex8& b)
{
    return {a.re - b.re, a.im - b.im};
}

FFT_INLINE Complex8 operator*(const Complex8& a, const Complex8& b)
{
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

FFT_INLINE Complex8 timesMinusI(const Complex8& a)
{
    return {a.im, -a.re};
}

FFT_INLINE Complex8 reversed(const Complex8& a)
{
    return {__builtin_shufflevector(a.re, a.re, 7, 6, 5, 4, 3, 2, 1, 0),
            __builtin_shufflevector(a.im, a.im, 7, 6, 5, 4, 3, 2, 1, 0)};
}

// Sixteen stereo frames as eight complex numbers: even samples as real parts, odd ones as imaginary
// parts, each sample one channel or, for channel -1, the two averaged. A frame is read as one 32-bit
// word with the left sample in its low half (the byte order of x86-64 and ARM), so the channels come
// apart by shifts inside the lanes; their sum is exact before it turns into a float.
template <int Channel> FFT_INLINE Complex8 loadFrames(const std::int16_t* frames)
{
    Lanes mono[2];
    for (int i = 0; i < 2; ++i) {
        Words words;
        std::memcpy(&words, frames + 16 * i, sizeof words);
        const Words left = reinterpret_cast<Words>(reinterpret_cast<UnsignedWords>(words) << 16) >> 16;
        const Words right = words >> 16;
        if constexpr (Channel < 0)
            mono[i] = __builtin_convertvector(left + right, Lanes) * (0.5f * kSampleScale);
        else if constexpr (Channel == 0)
            mono[i] = __builtin_convertvector(left, Lanes) * kSampleScale;
        else
            mono[i] = __builtin_convertvector(right, Lanes) * kSampleScale;
    }
    return {__builtin_shufflevector(mono[0], mono[1], 0, 2, 4, 6, 8, 10, 12, 14),
            __builtin_shufflevector(mono[0], mono[1], 1, 3, 5, 7, 9, 11, 13, 15)};
}

FFT_INLINE
void loadSamples(const std::int16_t* frames, int channel, float* re, float* im, int half)
{
    for (int m = 0; m < half; m += kLanes) {
        const std::int16_t* sixteen = frames + 4 * m;
        store(re, im, m,
              channel < 0    ? loadFrames<-1>(sixteen)
              : channel == 0 ? loadFrames<0>(sixteen)
                             : loadFrames<1>(sixteen));
    }
}

// A radix-2 decimation-in-frequency stage over the whole array: a = z[j], b = z[j + span] become
// a + b and (a - b) W^j, W = e^(-2 pi i / (2 span)).
FFT_INLINE
void radix2Stage(float* re, float* im, int span, const float* twiddles)
{
    for (int j = 0; j < span; j += kLanes) {
        const Complex8 a = load(re, im, j);
        const Complex8 b = load(re, im, j + span);
        store(re, im, j, a + b);
        store(re, im, j + span, (a - b) * load(twiddles, twiddles + span, j));
    }
}

// A radix-4 decimation-in-frequency stage: two radix-2 stages (spans 2 span and span) in one pass, so
// its outputs keep the radix-2 order. With W = e^(-2 pi i / (4 span)), the quarter values a, b, c, d
// at offset j become a + b + c + d, (a - b + c - d) W^2j, (a - c - i(b - d)) W^j and
// (a - c + i(b - d)) W^3j.
FFT_INLINE
void radix4Stage(float* re, float* im, int half, int span, const float* twiddles)
{
    const float* w1 = twiddles;
    const float* w2 = twiddles + 2 * span;
    const float* w3 = twiddles + 4 * span;
    for (int block = 0; block < half; block += 4 * span) {
        float* blockRe = re + block;
        float* blockIm = im + block;
        for (int j = 0; j < span; j += kLanes) {
            const Complex8 a = load(blockRe, blockIm, j);
            const Complex8 b = load(blockRe, blockIm, j + span);
            const Complex8 c = load(blockRe, blockIm, j + 2 * span);
            const Complex8 d = load(blockRe, blockIm, j + 3 * span);
            const Complex8 sumAC = a + c;
            const Complex8 diffAC = a - c;
            const Complex8 sumBD = b + d;
            const Complex8 turnedDiffBD = timesMinusI(b - d);
            store(blockRe, blockIm, j, sumAC + sumBD);
            store(blockRe, blockIm, j + span, (sumAC - sumBD) * load(w2, w2 + span, j));
            store(blockRe, blockIm, j + 2 * span, (diffAC + turnedDiffBD) * load(w1, w1 + span, j));
            store(blockRe, blockIm, j + 3 * span, (diffAC - turnedDiffBD) * load(w3, w3 + span, j));
        }
    }
}

// One radix-2 butterfly inside groups of eight lanes: lane l pairs with lane l ^ Span, the lower one
// taking the sum and the upper one the difference.
template <int Span> FFT_INLINE Complex8 laneButterfly(const Complex8& z)
{
    constexpr Lanes sign = {1,
                            (1 & Span) ? -1.0f : 1,
                            (2 & Span) ? -1.0f : 1,
                            (3 & Span) ? -1.0f : 1,
                            (4 & Span) ? -1.0f : 1,
                            (5 & Span) ? -1.0f : 1,
                            (6 & Span) ? -1.0f : 1,
                            (7 & Span) ? -1.0f : 1};
    const Complex8 partner = {__builtin_shufflevector(z.re, z.re, 0 ^ Span, 1 ^ Span, 2 ^ Span, 3 ^ Span,
                                                      4 ^ Span, 5 ^ Span, 6 ^ Span, 7 ^ Span),
                              __builtin_shufflevector(z.im, z.im, 0 ^ Span, 1 ^ Span, 2 ^ Span, 3 ^ Span,
                                                      4 ^ Span, 5 ^ Span, 6 ^ Span, 7 ^ Span)};
    return partner + Complex8{sign * z.re, sign * z.im};
}

// The last three radix-2 stages (spans 4, 2 and 1) over every group of eight.
FFT_INLINE
void eightPointStages(float* re, float* im, int half)
{
    constexpr float r = static_cast<float>(std::numbers::sqrt2 / 2);
    // e^(-2 pi i l / 8) on the upper lanes of the span-4 step, e^(-2 pi i l / 4) on those of span 2.
    const Complex8 twiddle4 = {{1, 1, 1, 1, 1, r, 0, -r}, {0, 0, 0, 0, 0, -r, -1, -r}};
    const Complex8 twiddle2 = {{1, 1, 1, 0, 1, 1, 1, 0}, {0, 0, 0, -1, 0, 0, 0, -1}};
    for (int at = 0; at < half; at += kLanes) {
        const Complex8 z = load(re, im, at);
        store(re, im, at, laneButterfly<1>(laneButterfly<2>(laneButterfly<4>(z) * twiddle4) * twiddle2));
    }
}

// The complex transform of re/im in place, its output in bit-reversed order. The stages consume the
// bits of the length from the top: a radix-2 stage if their count past the last three is odd, then
// radix-4 stages down to groups of eight. Each stage splits its blocks into independent quarters, so
// once a block fits the first-level cache it runs all its remaining stages before the next one.
FFT_INLINE void transformInPlace(float* re, float* im, int half, const float* twiddles)
{
    int bits = 0;
    while ((8 << bits) < half)
        ++bits;
    // The length of the blocks the next stage works on.
    int length = half;
    if (bits % 2 == 1) {
        radix2Stage(re, im, half / 2, twiddles);
        twiddles += half;
        length /= 2;
    }
    for (; length > kCachedBlock; length /= 4) {
        radix4Stage(re, im, half, length / 4, twiddles);
        twiddles += 6 * (length / 4);
    }
    for (int block = 0; block < half; block += length) {
        const float* blockTwiddles = twiddles;
        for (int span = length / 4; span >= kLanes; span /= 4) {
            radix4Stage(re + block, im + block, length, span, blockTwiddles);
            blockTwiddles += 6 * span;
        }
        eightPointStages(re + block, im + block, length);
    }
}

// X(k) = E(k) + W^k O(k), with E and O the transforms of the even and odd samples:
// E = (Z(k) + conj Z(M-k)) / 2 and O = (Z(k) - conj Z(M-k)) / 2i, M = N/2, Z(M) = Z(0). `z` holds Z(k),
// `mirror` Z(M-k) and `twiddle` W^k.
FFT_INLINE Complex8 split(const Complex8& z, const Complex8& mirror, const Complex8& twiddle)
{
    const Lanes half = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    const Complex8 even = {half * (z.re + mirror.re), half * (z.im - mirror.im)};
    const Complex8 odd = {half * (z.im + mirror.im), half * (mirror.re - z.re)};
    return even + twiddle * odd;
}

// Writes |X| of eight positions to their frequencies.
FFT_INLINE void storeAmplitudes(const Complex8& x, const int* frequencies, float* out)
{
    const Lanes power = x.re * x.re + x.im * x.im;
    float amplitude[kLanes];
#if defined(__SSE__)
    const __m128 low = _mm_sqrt_ps(__builtin_shufflevector(power, power, 0, 1, 2, 3));
    const __m128 high = _mm_sqrt_ps(__builtin_shufflevector(power, power, 4, 5, 6, 7));
    std::memcpy(amplitude, &low, sizeof low);
    std::memcpy(amplitude + 4, &high, sizeof high);
#else
    for (int l = 0; l < kLanes; ++l)
        amplitude[l] = std::sqrt(power[l]);
#endif
    for (int l = 0; l < kLanes; ++l)
        out[frequencies[l]] = amplitude[l];
}

// The split over the bit-reversed transform. Position p holds Z(k) for k = rev(p); Z(M-k) sits at
// 3T - 1 - p, T the highest bit of p, so each block of positions [T, 2T) pairs with itself reversed
// and eight positions at p meet their mirrors as the eight lanes ending at 3T - 1 - p.
FFT_INLINE
void splitIntoAmplitudes(const float* re, const float* im, int half, const float* cosines, const float* sines,
                         const int* frequencyAt, float* out)
{
    // Positions 0 and 1 (k = 0 and M/2) are their own mirrors, and [2, 4) and [4, 8) are the first
    // blocks that pair with themselves reversed: all eight mirrors lie in the first eight lanes.
    const Complex8 first = load(re, im, 0);
    const Complex8 firstMirrors = {__builtin_shufflevector(first.re, first.re, 0, 1, 3, 2, 7, 6, 5, 4),
                                   __builtin_shufflevector(first.im, first.im, 0, 1, 3, 2, 7, 6, 5, 4)};
    storeAmplitudes(split(first, firstMirrors, load(cosines, sines, 0)), frequencyAt, out);
    for (int top = kLanes; top < half; top *= 2) {
        for (int p = top; p < 2 * top; p += kLanes) {
            const Complex8 x =
                split(load(re, im, p), reversed(load(re, im, 3 * top - kLanes - p)), load(cosines, sines, p));
            storeAmplitudes(x, frequencyAt + p, out);
        }
    }
}

// What one transform reads and writes: the samples and the plan's buffers and tables.
struct Work {
    const std::int16_t* frames;
    int channel;
    float* re;
    float* im;
    int half;
    const float* stageTwiddles;
    const float* splitCos;
    const float* splitSin;
    const int* frequencyAt;
    float* amplitudes;
};

FFT_INLINE void transformToAmplitudes(const Work& work)
{
    loadSamples(work.frames, work.channel, work.re, work.im, work.half);
    transformInPlace(work.re, work.im, work.half, work.stageTwiddles);
    splitIntoAmplitudes(work.re, work.im, work.half, work.splitCos, work.splitSin, work.frequencyAt,
                        work.amplitudes);
}

void transformGeneric(const Work& work)
{
    transformToAmplitudes(work);
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void transformAvx2(const Work& work)
{
    transformToAmplitudes(work);
}
#endif

int log2Of(int powerOfTwo)
{
    int log2 = 0;
    while ((1 << log2) < powerOfTwo)
        ++log2;
    return log2;
}

void appendTwiddles(std::vector<float>& to, int count, int step, int length)
{
    for (int part = 0; part < 2; ++part) {
        for (int j = 0; j < count; ++j) {
            const long long k = static_cast<long long>(j) * step;
            to.push_back(part == 0 ? playmath::twiddleCos(k, length) : playmath::twiddleSin(k, length));
        }
    }
}

} // namespace

RealFft::RealFft(int size)
    : size_(size), half_(size / 2), amplitudes_(static_cast<std::size_t>(half_)),
      re_(static_cast<std::size_t>(half_)), im_(static_cast<std::size_t>(half_)),
      frequencyAt_(static_cast<std::size_t>(half_)), splitCos_(static_cast<std::size_t>(half_)),
      splitSin_(static_cast<std::size_t>(half_)), kernel_(chosenKernel())
{
    assert(size >= 8 && (size & (size - 1)) == 0);
    if (half_ < kLanes)
        return;
    // The stages in the order transformInPlace runs them: cos then sin of W^j for a radix-2 stage;
    // W^j, W^2j and W^3j for a radix-4 one.
    const int bits = log2Of(half_);
    int span = half_ / 2;
    if ((bits - 3) % 2 == 1) {
        appendTwiddles(stageTwiddles_, span, 1, 2 * span);
        span /= 2;
    }
    for (span /= 2; span >= kLanes; span /= 4) {
        for (int power = 1; power <= 3; ++power)
            appendTwiddles(stageTwiddles_, span, power, 4 * span);
    }
    for (int p = 0; p < half_; ++p) {
        int k = 0;
        for (int b = 0; b < bits; ++b)
            k |= ((p >> b) & 1) << (bits - 1 - b);
        frequencyAt_[static_cast<std::size_t>(p)] = k;
        splitCos_[static_cast<std::size_t>(p)] = playmath::twiddleCos(k, size);
        splitSin_[static_cast<std::size_t>(p)] = playmath::twiddleSin(k, size);
    }
}

RealFft& RealFft::forSize(int size)
{
    // One plan per power of two up to 2^30, per thread: the spectrum may be asked for from any thread.
    thread_local std::array<std::unique_ptr<RealFft>, 31> plans;
    auto& plan = plans[static_cast<std::size_t>(log2Of(size))];
    if (!plan)
        plan = std::make_unique<RealFft>(size);
    return *plan;
}

bool RealFft::runs(FftKernel kernel)
{
#if defined(__x86_64__)
    if (kernel == FftKernel::Avx2) {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2");
    }
#endif
    return kernel == FftKernel::Generic;
}

FftKernel RealFft::chosenKernel()
{
    static const FftKernel chosen = runs(FftKernel::Avx2) ? FftKernel::Avx2 : FftKernel::Generic;
    return chosen;
}

const float* RealFft::magnitudes(const std::int16_t* stereoFrames, int channel)
{
    return magnitudes(stereoFrames, channel, kernel_);
}

const float* RealFft::magnitudes(const std::int16_t* stereoFrames, int channel, FftKernel kernel)
{
    assert(runs(kernel));
    if (half_ < kLanes) {
        transformDirectly(stereoFrames, channel);
        return amplitudes_.data();
    }
    const Work work{
        stereoFrames,          channel,          re_.data(),       im_.data(),          half_,
        stageTwiddles_.data(), splitCos_.data(), splitSin_.data(), frequencyAt_.data(), amplitudes_.data()};
#if defined(__x86_64__)
    if (kernel == FftKernel::Avx2) {
        transformAvx2(work);
        return amplitudes_.data();
    }
#endif
    transformGeneric(work);
    return amplitudes_.data();
}

void RealFft::transformDirectly(const std::int16_t* stereoFrames, int channel)
{
    // Windows too short for the vector stages are summed term by term.
    for (int k = 0; k < half_; ++k) {
        std::complex<double> sum;
        for (int i = 0; i < size_; ++i) {
            const std::int16_t* frame = stereoFrames + 2 * i;
            const float sample = channel < 0 ? (static_cast<float>(frame[0]) + static_cast<float>(frame[1])) *
                                                   (0.5f * kSampleScale)
                                             : static_cast<float>(frame[channel]) * kSampleScale;
            sum += static_cast<double>(sample) * std::polar(1.0, -2.0 * std::numbers::pi * k * i / size_);
        }
        amplitudes_[static_cast<std::size_t>(k)] = static_cast<float>(std::abs(sum));
    }
}

} // namespace platform
