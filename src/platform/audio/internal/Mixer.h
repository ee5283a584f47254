#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio/AudioBuffer.h"
#include "platform/audio/internal/MusicChannel.h"
#include "platform/audio/internal/OutputLimiter.h"
#include "platform/audio/internal/Resampler.h"

namespace platform
{

// One play of a sound: where it is in the samples, whether it loops, and its gain (which ramps up at
// the start and follows volume changes smoothly).
struct MixerVoice {
    bool playing = false;
    bool loop = false;
    std::uint64_t startSerial = 0;
    SourceCursor cursor;
    GainRamp gain;
};

// A sound as the mixer plays it: shared samples and a fixed set of voices, so that many plays of it
// overlap. Only the mixer touches the voices, under its lock.
struct MixerSound {
    std::shared_ptr<const AudioBuffer> buffer;
    Resampler resampler;
    std::vector<MixerVoice> voices;
    float volume = 1.0f;
    // The song's loudness correction, multiplied into the volume; 1 leaves the volume as it is.
    float loudnessGain = 1.0f;
    // Music (the song of a play) follows the player's music volume, anything else the effects volume.
    bool music = false;
    // Position of the newest play, kept when it stops or ends.
    std::int64_t lastPosition = 0;
    std::uint64_t newestSerial = 0;
};

// Float mix of every playing voice and the music channel at the device rate, kept within -1..1 by the
// output limiter (or, with it off, clamped). The game thread changes voices while the audio thread (or the
// headless frame advance) mixes, so both go through one lock. Anything that stops abruptly (stop, a stolen
// voice, the music replaced) is first faded out over a few milliseconds into a tail that the next mix
// plays, so nothing clicks.
class Mixer
{
  public:
    static Mixer& instance();

    // The device rate every sound is resampled to; 48 kHz until a device says otherwise.
    void setDeviceRate(int rate);
    int deviceRate() const { return deviceRate_; }

    void addSound(MixerSound& sound);
    // Silences the sound's voices at once and forgets it; the caller then frees it.
    void removeSound(MixerSound& sound);

    // Starts a play on a free voice; when every voice is busy the oldest play is stolen (faded out and
    // reused). fromStart false resumes where the last play stopped, and leaves a playing sound alone.
    void play(MixerSound& sound, bool loop, bool fromStart);
    bool isPlaying(MixerSound& sound);
    void stop(MixerSound& sound);
    void setVolume(MixerSound& sound, float gain);
    void setLoudnessGain(MixerSound& sound, float gain);
    void setMusicFlag(MixerSound& sound, bool music);
    // The player's volumes, multiplied into every voice and the music channel (1 leaves them as they are).
    void setPlayerVolumes(float music, float effects);
    // Source sample index of the newest play (where it stopped when it is not playing).
    std::int64_t position(MixerSound& sound);
    // Moves the newest play, when it is playing, to this source sample index (within the samples): the
    // old place fades out and the play comes in again there, so the jump does not click.
    void seek(MixerSound& sound, std::int64_t frame);

    // The music channel: false when the file cannot be played (the previous song is stopped either way).
    bool playMusic(const std::string& resolvedPath, bool loop);
    void stopMusic();
    bool musicPlaying();
    // The music channel's loudness correction, for the song playing and those started later.
    void setMusicGain(float gain);

    // Off, the mix is only clamped at full scale and comes out without the limiter's delay.
    void setLimiterEnabled(bool enabled);
    // Frames between mixing a sample and handing it out (the limiter's look-ahead; 0 with it off).
    int outputDelayFrames();

    // Overwrites out with `frames` interleaved stereo frames. waitForMusic: block until the music decoder
    // has delivered the samples needed (headless, so runs are deterministic) instead of skipping them.
    void mix(float* out, int frames, bool waitForMusic);

  private:
    Mixer();

    void fadeOutIntoTail(MixerSound& sound, MixerVoice& voice);
    // A voice's gain: the sound's volume times its loudness gain times the player's volume for it.
    float target(const MixerSound& sound) const;
    // Points the sound's playing voices at their target.
    void retarget(MixerSound& sound);
    void mixBlock(float* out, int frames, bool waitForMusic);

    std::mutex mutex_;
    int deviceRate_ = 48000;
    int rampFrames_ = 96;
    std::uint64_t serial_ = 0;
    std::vector<MixerSound*> sounds_;
    // Fade-outs to add to the next frames mixed, aligned so entry 0 is the next frame.
    std::vector<float> tail_;
    MusicChannel music_;
    OutputLimiter limiter_;
    bool limiterEnabled_ = true;
    float musicVolume_ = 1.0f;
    float effectsVolume_ = 1.0f;
    float musicLoudness_ = 1.0f;
};

} // namespace platform
