#pragma once

#include <array>

#include "analysis/Band.h"
#include "analysis/SoundWave.h"

// The shot driver's trigger rules for the five bands, free of the play's objects, so that the play and a
// look at a song before it is played decide a band's firing by the same code.
namespace bandtrigger
{

// Whether `band` triggers on this analysis: its threshold is set and one of its bins has risen for exactly
// that many frames.
bool triggers(int band, int threshold, const SoundWave& wave);

// Rebuilds the stale thresholds (0 or less): a band waits until no bin of it is still capturing, then
// takes its longest captured rise and asks for fresh captures.
void rebuildStale(std::array<int, band::kCount>& threshold, SoundWave& wave);

// Adapts the thresholds to the bands that fired in danmaku step `count` (counted from 0): every 30 steps
// a band that fired gets one frame harder to trigger and a silent one one frame easier, and a band that
// fires more than three steps within a window escalates by five at once.
void adapt(std::array<int, band::kCount>& threshold, std::array<int, band::kCount>& hitCount, int count,
           const std::array<bool, band::kCount>& fired);

} // namespace bandtrigger
