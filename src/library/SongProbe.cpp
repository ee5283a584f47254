/*
 * Decodes the whole song before returning, then copies its length, channels and rate from the
 * decoded samples.
 */
#include "library/SongProbe.h"

#include "platform/audio/Sound.h"

const char* const SongProbe::kUndecodable = "音声として読み取れないファイルです";

SongFacts SongProbe::read(const ScannedSong& song)
{
    SongFacts facts;
    facts.format = song.format;
    const int sound = platform::LoadSoftSound(song.path);
    const long long frames = platform::GetSoftSoundSampleNum(sound);
    // A failed load shows up here as a negative count; a count of 0 still passes as readable.
    if (frames < 0) {
        facts.unreadableReason = kUndecodable;
        return facts;
    }
    facts.readable = true;
    facts.frames = frames;
    platform::GetSoftSoundFormat(sound, &facts.channels, nullptr, &facts.sampleRate);
    platform::DeleteSoftSound(sound);
    return facts;
}
