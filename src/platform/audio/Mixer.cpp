/*
 * Sums the playing voices of the registered sounds and one music stream into interleaved stereo
 * floats, then limits or clamps the result. Control calls and mix share one mutex; the private
 * helpers take no lock and rely on their caller's. A voice that is cut off is rendered ahead,
 * fading to zero, into a shared tail that the next blocks add to their output, so the voice is
 * free at once and no step is heard. Serial numbers tell which voice of a sound is the newest, and
 * that one alone defines the sound's position.
 */
#include "platform/audio/internal/Mixer.h"

#include <algorithm>

#include "platform/audio/AudioStream.h"

namespace platform
{

namespace
{

constexpr float kSampleScale = 1.0f / 32768.0f;
// Mixing runs in pieces no longer than this, so the music's staging window stays bounded.
constexpr int kBlockFrames = 1024;

// Reads one frame where the interpolation window may reach past either end: silence for a single
// play, the wrapped frame for a loop. The remainder keeps the sign of the index, so the length is
// added before the second one: index -1 of 100 frames gives -1, then 99.
void sampleAt(const AudioBuffer& buffer, std::int64_t index, bool loop, float& left, float& right)
{
    const std::int64_t frames = buffer.frames();
    if (index < 0 || index >= frames) {
        if (!loop) {
            left = right = 0.0f;
            return;
        }
        index = ((index % frames) + frames) % frames;
    }
    left = buffer.samples[static_cast<std::size_t>(index) * 2] * kSampleScale;
    right = buffer.samples[static_cast<std::size_t>(index) * 2 + 1] * kSampleScale;
}

// Adds up to `frames` frames of the voice into out; false once a play that does not loop has consumed
// its last sample.
bool renderVoice(const MixerSound& sound, MixerVoice& voice, float* out, int frames)
{
    const AudioBuffer& buffer = *sound.buffer;
    const std::int64_t total = buffer.frames();
    const std::int16_t* samples = buffer.samples.data();
    for (int f = 0; f < frames; ++f) {
        if (voice.cursor.frame >= total) {
            if (!voice.loop)
                return false;
            voice.cursor.frame %= total;
        }
        const std::int64_t i = voice.cursor.frame;
        float l[4];
        float r[4];
        // The interpolation takes frames i - 1 to i + 2. Only when all four lie inside the sound
        // may they be read straight from the buffer; at the edges sampleAt decides each one.
        if (i >= 1 && i + 2 < total) {
            const std::int16_t* p = samples + (i - 1) * 2;
            for (int k = 0; k < 4; ++k) {
                l[k] = p[k * 2] * kSampleScale;
                r[k] = p[k * 2 + 1] * kSampleScale;
            }
        } else {
            for (int k = 0; k < 4; ++k)
                sampleAt(buffer, i - 1 + k, voice.loop, l[k], r[k]);
        }
        const float t = sound.resampler.fraction(voice.cursor);
        const float gain = voice.gain.next();
        out[f * 2] += gain * cubicInterpolate(l[0], l[1], l[2], l[3], t);
        out[f * 2 + 1] += gain * cubicInterpolate(r[0], r[1], r[2], r[3], t);
        sound.resampler.advance(voice.cursor);
        // A looping voice wraps as soon as it passes the end: its play position always lies inside the sound.
        if (voice.loop && voice.cursor.frame >= total)
            voice.cursor.frame %= total;
    }
    // Tested again after the loop, so a play that ends exactly with this block frees its voice now
    // and not one block later.
    return voice.loop || voice.cursor.frame < total;
}

} // namespace

Mixer& Mixer::instance()
{
    static Mixer mixer;
    return mixer;
}

Mixer::Mixer()
{
    // Sizes the tail and configures the music and the limiter for the initial rate, which mixBlock
    // relies on.
    setDeviceRate(deviceRate_);
}

void Mixer::setDeviceRate(int rate)
{
    std::lock_guard lock(mutex_);
    deviceRate_ = rate;
    // About 2 ms: long enough to hide a step, short enough not to blur a drum's attack.
    rampFrames_ = std::max(16, rate / 500);
    tail_.assign(static_cast<std::size_t>(rampFrames_) * 2, 0.0f);
    for (MixerSound* sound : sounds_) {
        sound->resampler = Resampler(sound->buffer->sampleRate, rate);
        for (MixerVoice& voice : sound->voices)
            voice.gain.configure(rampFrames_);
    }
    music_.setDeviceRate(rate, rampFrames_);
    limiter_.configure(rate);
}

void Mixer::addSound(MixerSound& sound)
{
    std::lock_guard lock(mutex_);
    sound.resampler = Resampler(sound.buffer->sampleRate, deviceRate_);
    for (MixerVoice& voice : sound.voices)
        voice.gain.configure(rampFrames_);
    // The list keeps a bare pointer that mixBlock follows, so the sound must stay at its address
    // until removeSound.
    sounds_.push_back(&sound);
}

void Mixer::removeSound(MixerSound& sound)
{
    std::lock_guard lock(mutex_);
    // The fades are rendered while the buffer can still be read; afterwards the tail holds
    // finished samples and needs nothing from the sound.
    for (MixerVoice& voice : sound.voices)
        if (voice.playing)
            fadeOutIntoTail(sound, voice);
    sounds_.erase(std::remove(sounds_.begin(), sounds_.end(), &sound), sounds_.end());
}

// Ends a voice by rendering its last rampFrames_ frames now, on top of other fades already in the
// tail. The position is saved first because rendering moves the cursor on.
void Mixer::fadeOutIntoTail(MixerSound& sound, MixerVoice& voice)
{
    if (voice.startSerial == sound.newestSerial)
        sound.lastPosition = voice.cursor.frame;
    voice.gain.setTarget(0.0f);
    renderVoice(sound, voice, tail_.data(), rampFrames_);
    voice.playing = false;
}

void Mixer::play(MixerSound& sound, bool loop, bool fromStart)
{
    std::lock_guard lock(mutex_);
    if (sound.voices.empty())
        return;
    const bool anyPlaying =
        std::any_of(sound.voices.begin(), sound.voices.end(), [](const MixerVoice& v) { return v.playing; });
    // Without fromStart a sound that is already heard is left alone; with it, a further voice
    // starts over the others.
    if (!fromStart && anyPlaying)
        return;
    auto free = std::find_if(sound.voices.begin(), sound.voices.end(),
                             [](const MixerVoice& v) { return !v.playing; });
    if (free == sound.voices.end()) {
        // With every voice busy the one started longest ago gives way, and its fade overlaps the
        // new start.
        free = std::min_element(
            sound.voices.begin(), sound.voices.end(),
            [](const MixerVoice& a, const MixerVoice& b) { return a.startSerial < b.startSerial; });
        fadeOutIntoTail(sound, *free);
    }
    MixerVoice& voice = *free;
    // A play that ran to its end left lastPosition at the length of the buffer, so resuming it
    // begins again at 0.
    const std::int64_t resumeAt = sound.lastPosition < sound.buffer->frames() ? sound.lastPosition : 0;
    voice.cursor = SourceCursor{fromStart ? 0 : resumeAt, 0};
    voice.loop = loop;
    voice.playing = true;
    // Starting from zero gain and ramping to the target hides the step when playback begins in the
    // middle of a wave.
    voice.gain.jumpTo(0.0f);
    voice.gain.setTarget(target(sound));
    voice.startSerial = ++serial_;
    sound.newestSerial = voice.startSerial;
    sound.lastPosition = voice.cursor.frame;
}

bool Mixer::isPlaying(MixerSound& sound)
{
    std::lock_guard lock(mutex_);
    return std::any_of(sound.voices.begin(), sound.voices.end(),
                       [](const MixerVoice& v) { return v.playing; });
}

void Mixer::stop(MixerSound& sound)
{
    std::lock_guard lock(mutex_);
    for (MixerVoice& voice : sound.voices)
        if (voice.playing)
            fadeOutIntoTail(sound, voice);
}

void Mixer::setVolume(MixerSound& sound, float gain)
{
    std::lock_guard lock(mutex_);
    sound.volume = gain;
    retarget(sound);
}

void Mixer::setLoudnessGain(MixerSound& sound, float gain)
{
    std::lock_guard lock(mutex_);
    sound.loudnessGain = gain;
    retarget(sound);
}

float Mixer::target(const MixerSound& sound) const
{
    return sound.volume * sound.loudnessGain * (sound.music ? musicVolume_ : effectsVolume_);
}

void Mixer::setPlayerVolumes(float music, float effects)
{
    std::lock_guard lock(mutex_);
    musicVolume_ = music;
    effectsVolume_ = effects;
    music_.setGain(musicLoudness_ * musicVolume_);
    for (MixerSound* sound : sounds_)
        retarget(*sound);
}

void Mixer::setMusicFlag(MixerSound& sound, bool music)
{
    std::lock_guard lock(mutex_);
    sound.music = music;
    retarget(sound);
}

void Mixer::retarget(MixerSound& sound)
{
    // Idle voices are skipped: play sets their target when it starts them.
    for (MixerVoice& voice : sound.voices)
        if (voice.playing)
            voice.gain.setTarget(target(sound));
}

std::int64_t Mixer::position(MixerSound& sound)
{
    std::lock_guard lock(mutex_);
    // Older voices may still sound after the newest has ended; the position then stays at
    // lastPosition and does not jump back to one of them.
    for (const MixerVoice& voice : sound.voices)
        if (voice.playing && voice.startSerial == sound.newestSerial)
            return voice.cursor.frame;
    return sound.lastPosition;
}

void Mixer::seek(MixerSound& sound, std::int64_t frame)
{
    std::lock_guard lock(mutex_);
    for (MixerVoice& voice : sound.voices) {
        if (!voice.playing || voice.startSerial != sound.newestSerial)
            continue;
        // The old place fades out through the tail while the same voice fades in at the new one.
        // The fade clears `playing` and moves the cursor, so both are set after it; the serial
        // stays, which keeps this voice the newest.
        fadeOutIntoTail(sound, voice);
        voice.cursor = SourceCursor{std::clamp<std::int64_t>(frame, 0, sound.buffer->frames()), 0};
        voice.playing = true;
        voice.gain.jumpTo(0.0f);
        voice.gain.setTarget(target(sound));
        sound.lastPosition = voice.cursor.frame;
        return;
    }
}

bool Mixer::playMusic(const std::string& resolvedPath, bool loop)
{
    stopMusic();
    // Opened before the lock is taken, so a slow file does not hold up mix. If it fails, the
    // earlier music has already been stopped.
    auto stream = openAudioStream(resolvedPath);
    if (!stream)
        return false;
    // Declared outside the locked scope so that a stream handed back by start is closed after the
    // mutex is released.
    std::unique_ptr<AudioStream> previous;
    {
        std::lock_guard lock(mutex_);
        previous = music_.start(std::move(stream), loop);
    }
    return true;
}

void Mixer::stopMusic()
{
    // The decoder is closed outside the lock: closing a file must not hold up the audio thread.
    std::unique_ptr<AudioStream> previous;
    {
        std::lock_guard lock(mutex_);
        previous = music_.stop(tail_.data(), rampFrames_);
    }
}

bool Mixer::musicPlaying()
{
    std::lock_guard lock(mutex_);
    return music_.playing();
}

void Mixer::setMusicGain(float gain)
{
    std::lock_guard lock(mutex_);
    musicLoudness_ = gain;
    music_.setGain(musicLoudness_ * musicVolume_);
}

void Mixer::setLimiterEnabled(bool enabled)
{
    std::lock_guard lock(mutex_);
    limiterEnabled_ = enabled;
}

int Mixer::outputDelayFrames()
{
    std::lock_guard lock(mutex_);
    return limiterEnabled_ ? limiter_.delayFrames() : 0;
}

void Mixer::mix(float* out, int frames, bool waitForMusic)
{
    std::lock_guard lock(mutex_);
    // The lock spans the whole request, so no control call lands between its pieces: 2500 frames
    // run as 1024, 1024 and 452.
    for (int done = 0; done < frames; done += kBlockFrames)
        mixBlock(out + done * 2, std::min(kBlockFrames, frames - done), waitForMusic);
}

void Mixer::mixBlock(float* out, int frames, bool waitForMusic)
{
    std::fill(out, out + frames * 2, 0.0f);
    // Plays the front of the tail, moves the rest forward and clears what was freed. With a
    // 96-frame tail and a 40-frame block, 40 frames are added, 56 move to the front and the last
    // 40 become zero.
    const int fromTail = std::min(frames, rampFrames_);
    std::transform(out, out + fromTail * 2, tail_.begin(), out, [](float a, float b) { return a + b; });
    std::copy(tail_.begin() + fromTail * 2, tail_.end(), tail_.begin());
    std::fill(tail_.end() - fromTail * 2, tail_.end(), 0.0f);

    for (MixerSound* sound : sounds_) {
        for (MixerVoice& voice : sound->voices) {
            if (voice.playing && !renderVoice(*sound, voice, out, frames)) {
                voice.playing = false;
                // An older voice running out must not move the position of the newer one.
                if (voice.startSerial == sound->newestSerial)
                    sound->lastPosition = sound->buffer->frames();
            }
        }
    }
    music_.render(out, frames, waitForMusic);
    // Works on the full sum, after voices, tail and music; without the limiter, peaks are cut at
    // full scale and no delay is added.
    if (limiterEnabled_) {
        limiter_.process(out, frames);
        return;
    }
    for (int i = 0; i < frames * 2; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

} // namespace platform
