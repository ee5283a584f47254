/*
 * Words the decoder's damage finding for the player and sets the length below which a damaged song
 * is refused.
 */
#include "library/SongDamage.h"

namespace SongDamage
{

std::string reason(platform::AudioDamage damage)
{
    switch (damage) {
    case platform::AudioDamage::cutShort:
        return "ファイルが途中で切れています";
    case platform::AudioDamage::badData:
        return "途中から先が読み取れません";
    default:
        return {};
    }
}

bool tooLittleToPlay(const platform::AudioBuffer& song)
{
    // At 44100 Hz the bound is 220500 frames; exactly that many still plays.
    return song.damage != platform::AudioDamage::none &&
           song.frames() < static_cast<std::int64_t>(kShortestPlayedSeconds) * song.sampleRate;
}

} // namespace SongDamage
