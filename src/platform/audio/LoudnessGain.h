#pragma once

#include <optional>

// Playing every song at one loudness: the gain a song needs from what measuring it once told.
namespace platform
{

// The integrated loudness (EBU R128) songs are brought to unless the player's settings say otherwise:
// the level streaming services and players commonly aim at, with room under full scale for the drums
// and the shot sound.
constexpr double kDefaultLoudnessTargetLufs = -16.0;

// The linear gain for SetLoudnessGainSoundMem / SetLoudnessGainMusic that moves a song measured at
// loudnessLufs (integrated) to targetLufs: 10^((target - measured) / 20). A song is raised only as far as
// its sample peak (full scale 1.0) allows, so a raise never takes it past full scale; a song that is
// cut is cut by its loudness alone. Silent or unmeasured songs (loudness -inf or not a number) and songs
// whose peak is unknown are never raised: 1 for the first, at most 1 for the second. No target leaves every
// song at its own level: exactly 1.
float LoudnessGain(double loudnessLufs, double peak,
                   std::optional<double> targetLufs = kDefaultLoudnessTargetLufs);

} // namespace platform
