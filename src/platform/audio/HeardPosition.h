#pragma once

#include <cstdint>

// Where in a sound the listener is: what the mixer has consumed runs ahead of what comes out of the
// speakers by the samples still waiting in the device and in the output limiter.
namespace platform
{

// The player's correction of the sound against the picture, in milliseconds: positive moves the heard
// position later in the song (the analysis then runs that much ahead of the device's estimate).
constexpr int kSoundOffsetMinMs = -200;
constexpr int kSoundOffsetMaxMs = 200;
constexpr int kDefaultSoundOffsetMs = 0;

// The source sample being heard when the mixer has consumed the sound up to mixerPosition (in samples at
// sourceRate) and delayFrames frames at deviceRate (the device's queue and the limiter's look-ahead) are
// still to be played, moved by offsetMs; never below 0.
std::int64_t heardPosition(std::int64_t mixerPosition, int sourceRate, int deviceRate,
                           std::int64_t delayFrames, int offsetMs);

} // namespace platform
