/*
 * Implements the handle-based sound calls: each looks its handle up with findSound, answers -1
 * when there is none, and otherwise passes the work to the shared mixer. Volumes become linear
 * gains on the way, and loudness gains and player volumes are checked before they reach the mixer.
 * The heard position combines the mixer's position with the output delay and the player's offset.
 */
#include <algorithm>
#include <cmath>

#include "platform/audio/AudioService.h"
#include "platform/audio/HeardPosition.h"
#include "platform/audio/Sound.h"
#include "platform/audio/internal/AudioHandles.h"
#include "platform/audio/internal/Mixer.h"
#include "platform/system/Runtime.h"

namespace platform
{

namespace
{

// Volume 255 is full level and each step below it lowers the level by an equal number of decibels,
// down to -40 dB at volume 1, which the ear hears as an even fade; 0 is silence.
float volumeToGain(int volume)
{
    constexpr double kRangeDecibels = 40.0;
    const int clamped = std::clamp(volume, 0, 255);
    if (clamped == 0)
        return 0.0f;
    // Volume 128 gives (128 / 255 - 1) * 40, about -19.9 dB, which is a gain of about 0.10.
    const double decibels = (clamped / 255.0 - 1.0) * kRangeDecibels;
    return static_cast<float>(std::pow(10.0, decibels / 20.0));
}

// The player's sound offset; read on the game's thread only.
int soundOffsetMs = kDefaultSoundOffsetMs;

} // namespace

int LoadSoundMem(std::string_view path, int bufferNum, int /*unionHandle: voices are always separate*/)
{
    // Decodes on the calling thread; a failed decode gives a null buffer, which registerSound
    // turns into -1.
    return registerSound(decodeAudioFile(path), bufferNum);
}

int PlaySoundMem(int sound, int playType, bool topPositionFlag)
{
    MixerSound* found = findSound(sound);
    if (!found)
        return -1;
    Mixer::instance().play(*found, playType == DX_PLAYTYPE_LOOP, topPositionFlag);
    return 0;
}

int CheckSoundMem(int sound)
{
    MixerSound* found = findSound(sound);
    if (!found)
        return -1;
    return Mixer::instance().isPlaying(*found) ? 1 : 0;
}

int StopSoundMem(int sound)
{
    MixerSound* found = findSound(sound);
    if (!found)
        return -1;
    Mixer::instance().stop(*found);
    return 0;
}

int ChangeVolumeSoundMem(int volume, int sound)
{
    MixerSound* found = findSound(sound);
    if (!found)
        return -1;
    Mixer::instance().setVolume(*found, volumeToGain(volume));
    return 0;
}

int SetLoudnessGainSoundMem(float gain, int sound)
{
    MixerSound* found = findSound(sound);
    // Written as a negated comparison so that NaN is refused along with negative gains.
    if (!found || !(gain >= 0.0f))
        return -1;
    Mixer::instance().setLoudnessGain(*found, gain);
    return 0;
}

int SetMusicFlagSoundMem(bool music, int sound)
{
    MixerSound* found = findSound(sound);
    if (!found)
        return -1;
    Mixer::instance().setMusicFlag(*found, music);
    return 0;
}

int SetPlayerVolumes(float music, float effects)
{
    // Both values are checked before either is applied, so a refused call changes nothing.
    if (!(music >= 0.0f) || !(effects >= 0.0f))
        return -1;
    Mixer::instance().setPlayerVolumes(music, effects);
    return 0;
}

int DeleteSoundMem(int sound)
{
    return releaseSound(sound) ? 0 : -1;
}

long long GetCurrentPositionSoundMem(int sound)
{
    MixerSound* found = findSound(sound);
    if (!found)
        return -1;
    return Mixer::instance().position(*found);
}

int SetCurrentPositionSoundMem(long long samplePosition, int sound)
{
    MixerSound* found = findSound(sound);
    if (!found)
        return -1;
    Mixer::instance().seek(*found, samplePosition);
    return 0;
}

long long GetHeardPositionSoundMem(int sound)
{
    MixerSound* found = findSound(sound);
    if (!found)
        return -1;
    Mixer& mixer = Mixer::instance();
    const std::int64_t mixed = mixer.position(*found);
    // Headless runs have no device playing behind the mixer, so the mixed position is returned as
    // it is, without the player's offset.
    if (IsHeadless())
        return mixed;
    // Counted in frames at the device rate, hence both rates in the call below. For a 1024-frame
    // buffer filled 10 ms ago at 48 kHz, 1024 - 480 = 544 frames remain; the limiter's 95 make
    // 639, about 13 ms.
    const std::int64_t delay = internal::deviceQueuedFrames() + mixer.outputDelayFrames();
    return heardPosition(mixed, found->buffer->sampleRate, mixer.deviceRate(), delay, soundOffsetMs);
}

int SetSoundOffsetMs(int milliseconds)
{
    // Out-of-range offsets are pulled to the nearest limit rather than refused, so the call
    // succeeds for any value.
    soundOffsetMs = std::clamp(milliseconds, kSoundOffsetMinMs, kSoundOffsetMaxMs);
    return 0;
}

} // namespace platform
