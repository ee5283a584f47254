#include "platform/audio/Sound.h"
#include "platform/audio/internal/Mixer.h"
#include "platform/system/Files.h"

namespace platform
{

int PlayMusic(std::string_view path, int playType)
{
    return Mixer::instance().playMusic(ResolvePath(path), playType == DX_PLAYTYPE_LOOP) ? 0 : -1;
}

int CheckMusic()
{
    return Mixer::instance().musicPlaying() ? 1 : 0;
}

int StopMusic()
{
    Mixer::instance().stopMusic();
    return 0;
}

int SetLoudnessGainMusic(float gain)
{
    if (!(gain >= 0.0f))
        return -1;
    Mixer::instance().setMusicGain(gain);
    return 0;
}

// Every storage type behaves alike here: the music channel always streams and decodes as it plays,
// and sounds are always held decoded (they are short, and positions must be sample-exact). So the call
// only checks that the type is one of the three.
int SetCreateSoundDataType(int soundDataType)
{
    const bool known = soundDataType == DX_SOUNDDATATYPE_MEMNOPRESS ||
                       soundDataType == DX_SOUNDDATATYPE_MEMPRESS || soundDataType == DX_SOUNDDATATYPE_FILE;
    return known ? 0 : -1;
}

} // namespace platform
