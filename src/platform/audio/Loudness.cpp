/*
 * Feeds an interleaved stereo song to libebur128 piece by piece, then reads back its integrated
 * loudness and its larger channel peak. An empty song, a failed library call or a stop during
 * feeding leaves the defaults of -70 LUFS and peak 0.
 */
#include "platform/audio/Loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace platform
{

namespace
{

struct StateDeleter {
    // ebur128_destroy wants the address of the pointer, so it gets that of this by-value copy.
    void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};

} // namespace

Loudness measureLoudness(const AudioBuffer& song, const std::stop_token& stop)
{
    Loudness result;
    if (song.frames() == 0 || song.sampleRate <= 0)
        return result;
    constexpr unsigned kChannels = 2;
    std::unique_ptr<ebur128_state, StateDeleter> state(ebur128_init(
        kChannels, static_cast<unsigned long>(song.sampleRate), EBUR128_MODE_I | EBUR128_MODE_SAMPLE_PEAK));
    if (!state)
        return result;
    // Pieces of a second or so: the library copies each into its own block buffer.
    constexpr std::int64_t kPieceFrames = 1 << 16;
    for (std::int64_t at = 0; at < song.frames(); at += kPieceFrames) {
        if (stop.stop_requested())
            return result;
        const std::int64_t count = std::min(kPieceFrames, song.frames() - at);
        // `at` counts frames while the samples are interleaved, hence the factor of two: frame
        // 65536 starts at sample 131072.
        if (ebur128_add_frames_short(state.get(), song.samples.data() + at * kChannels,
                                     static_cast<std::size_t>(count)) != EBUR128_SUCCESS)
            return result;
    }
    double lufs = 0.0;
    // Silence gives minus infinity, which no gain can be computed from.
    if (ebur128_loudness_global(state.get(), &lufs) == EBUR128_SUCCESS && std::isfinite(lufs))
        result.integratedLufs = std::max(lufs, kQuietestLufs);
    // The peak is kept per channel; the louder one limits the song's gain.
    for (unsigned channel = 0; channel < kChannels; ++channel) {
        double peak = 0.0;
        if (ebur128_sample_peak(state.get(), channel, &peak) == EBUR128_SUCCESS)
            result.samplePeak = std::max(result.samplePeak, peak);
    }
    return result;
}

} // namespace platform
