#pragma once

#include <stop_token>

#include "platform/audio/AudioBuffer.h"

namespace platform
{

// Integrated loudness never reads lower than this: it is the absolute gate of the EBU R128 measure, so a
// silent song, or one too short or too quiet for any block to pass the gate, reads as this.
constexpr double kQuietestLufs = -70.0;

// What the mixer needs to play a song at an even loudness without pushing it past full scale.
struct Loudness {
    // EBU R128 integrated loudness of the samples as they are played (both channels), in LUFS.
    double integratedLufs = kQuietestLufs;
    // The largest absolute sample value, full scale 1.0.
    double samplePeak = 0.0;
};

// Measures a decoded song with libebur128. Reads the whole buffer (a five-minute song in a few tenths of a
// second), so it belongs on a worker thread; it touches no shared state and is safe there. Once `stop` is
// requested it ends within a piece of a few milliseconds, with a measure of no use.
Loudness measureLoudness(const AudioBuffer& song, const std::stop_token& stop = {});

} // namespace platform
