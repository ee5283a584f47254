/*
 * Auditions the listed file on the single music channel, replacing what plays there.
 */
#include "music/MusicData.h"

#include <utility>

#include "platform/audio/Sound.h"

MusicData::MusicData(int songNumber, std::string title, std::string path, std::uint64_t size)
    : number(songNumber), name(std::move(title)), fileSize(size), path_(std::move(path))
{
}

bool MusicData::playPreview(float loudnessGain) const
{
    if (platform::CheckMusic() == 1)
        platform::StopMusic();
    // Gain and data type are set before PlayMusic opens the file, which then plays in the
    // background without blocking.
    platform::SetLoudnessGainMusic(loudnessGain);
    platform::SetCreateSoundDataType(platform::DX_SOUNDDATATYPE_MEMPRESS);
    return platform::PlayMusic(path_, platform::DX_PLAYTYPE_BACK) == 0;
}
