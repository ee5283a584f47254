#pragma once

#include <string>

#include "platform/audio/AudioBuffer.h"

// A damaged song file (see platform::AudioDamage): whether what decodes before the damage is worth a play,
// and why, in the game's language, the song stops early.
namespace SongDamage
{

// The least a damaged song must hold to be played: a few seconds give the boss's first phase a song to
// attack with. Less (a file cut off in its first second, a header with a scrap of sound) is listed as
// unreadable; a whole song of any length plays.
constexpr int kShortestPlayedSeconds = 5;

// The reason shown with a damaged song; empty for a whole one.
std::string reason(platform::AudioDamage damage);

// Whether the decoded song is damaged and too short to play.
bool tooLittleToPlay(const platform::AudioBuffer& song);

} // namespace SongDamage
