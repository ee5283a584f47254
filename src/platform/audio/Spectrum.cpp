#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/audio/Fft.h"
#include "platform/audio/Sound.h"
#include "platform/audio/internal/AudioHandles.h"

namespace platform
{

namespace
{

// Windows never shrink below this many samples; past it the spectrum is silence.
constexpr int kSmallestWindow = 256;

int largestPowerOfTwoAtMost(int value)
{
    int power = 1;
    while (power <= value / 2)
        power *= 2;
    return power;
}

} // namespace

int GetFFTVibrationSoftSound(int softSound, int channel, long long samplePosition, int sampleNum,
                             float* buffer, int bufferLength)
{
    const auto* found = findSoftSound(softSound);
    if (!found)
        return -1;
    return GetFFTVibrationOfSamples(**found, channel, samplePosition, sampleNum, buffer, bufferLength);
}

int GetFFTVibrationOfSamples(const AudioBuffer& samples, int channel, long long samplePosition, int sampleNum,
                             float* buffer, int bufferLength)
{
    if (!buffer || bufferLength < 0 || channel < -1 || channel > 1 || sampleNum < 8)
        return -1;

    // Halve the window until it fits before the end of the song, but not below the smallest window.
    int n = largestPowerOfTwoAtMost(sampleNum);
    // Nothing remains before the start (and a far negative position's distance to the end overflows).
    const std::int64_t remaining = samplePosition < 0 ? 0 : samples.frames() - samplePosition;
    while (n > kSmallestWindow && n > remaining)
        n /= 2;
    if (samplePosition < 0 || n > remaining) {
        std::fill(buffer, buffer + bufferLength, 0.0f);
        return 0;
    }

    const float* amplitudes =
        RealFft::forSize(n).magnitudes(samples.samples.data() + samplePosition * 2, channel);
    const int bins = n / 2;
    const float scale = 1.0f / static_cast<float>(bins);
    // Entry e shows amplitude floor(e * bins / bufferLength), so each amplitude fills bufferLength / bins
    // neighbouring entries (2k and 2k + 1 for a full window). Every entry is written, so nothing needs
    // clearing first. The usual case, a whole number of entries per amplitude, goes without stepping.
    if (bufferLength == 2 * bins) {
        // The game's case (a full window into as many entries as samples), four amplitudes at a time; bins
        // is a multiple of four (the window is at least 256).
        using Lanes = float __attribute__((vector_size(16)));
        for (int k = 0; k < bins; k += 4) {
            Lanes four;
            std::memcpy(&four, amplitudes + k, sizeof four);
            four *= scale;
            const Lanes low{four[0], four[0], four[1], four[1]};
            const Lanes high{four[2], four[2], four[3], four[3]};
            std::memcpy(buffer + 2 * k, &low, sizeof low);
            std::memcpy(buffer + 2 * k + 4, &high, sizeof high);
        }
        return 0;
    }
    if (bufferLength % bins == 0) {
        const int repeat = bufferLength / bins;
        for (int k = 0; k < bins; ++k)
            std::fill_n(buffer + k * repeat, repeat, amplitudes[k] * scale);
        return 0;
    }
    int bin = 0;
    std::int64_t carried = 0;
    for (int entry = 0; entry < bufferLength; ++entry) {
        buffer[entry] = amplitudes[bin] * scale;
        carried += bins;
        while (carried >= bufferLength) {
            carried -= bufferLength;
            ++bin;
        }
    }
    return 0;
}

} // namespace platform
