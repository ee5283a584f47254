#include <algorithm>
#include <cstdint>

#include "platform/AudioHandles.h"
#include "platform/Fft.h"
#include "platform/Sound.h"

namespace platform {

namespace {

// Windows never shrink below this many samples; past it the spectrum is silence.
constexpr int kSmallestWindow = 256;

int largestPowerOfTwoAtMost(int value)
{
    int power = 1;
    while (power <= value / 2)
        power *= 2;
    return power;
}

void loadWindow(const AudioBuffer& buffer, int channel, std::int64_t position, RealFft& fft)
{
    constexpr float kScale = 1.0f / 32768.0f;
    const std::int16_t* frames = buffer.samples.data() + position * 2;
    float* in = fft.input();
    const int n = fft.size();
    if (channel < 0) {
        for (int i = 0; i < n; ++i)
            in[i] = (static_cast<float>(frames[i * 2]) + static_cast<float>(frames[i * 2 + 1])) * (0.5f * kScale);
    } else {
        for (int i = 0; i < n; ++i)
            in[i] = static_cast<float>(frames[i * 2 + channel]) * kScale;
    }
}

} // namespace

int GetFFTVibrationSoftSound(int softSound, int channel, long long samplePosition, int sampleNum, float* buffer,
                             int bufferLength)
{
    const auto* found = findSoftSound(softSound);
    if (!found || !buffer || bufferLength < 0 || channel < -1 || channel > 1 || sampleNum < 4)
        return -1;
    const AudioBuffer& samples = **found;
    std::fill(buffer, buffer + bufferLength, 0.0f);

    // Halve the window until it fits before the end of the song, but not below the smallest window.
    int n = largestPowerOfTwoAtMost(sampleNum);
    const std::int64_t remaining = samples.frames() - samplePosition;
    while (n > kSmallestWindow && n > remaining)
        n /= 2;
    if (samplePosition < 0 || n > remaining)
        return 0;

    RealFft& fft = RealFft::forSize(n);
    loadWindow(samples, channel, samplePosition, fft);
    const float* amplitudes = fft.magnitudes();
    const int bins = n / 2;
    const float scale = 1.0f / static_cast<float>(bins);
    // Entry e shows amplitude floor(e * bins / bufferLength), so each amplitude fills bufferLength / bins
    // neighbouring entries (2k and 2k + 1 for a full window); stepped without a division per entry.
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
