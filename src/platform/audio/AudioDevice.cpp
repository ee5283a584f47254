#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio/AudioMonitor.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/Sound.h"
#include "platform/audio/internal/AudioHandles.h"
#include "platform/audio/internal/Mixer.h"
#include "platform/audio/internal/WavRecorder.h"
#include "platform/system/HandleRelease.h"

namespace platform::internal
{

namespace
{

constexpr int kPreferredRate = 48000;
// 1024 frames (21 ms at 48 kHz): low latency, with room for a busy frame on a two-core machine.
constexpr Uint16 kDeviceBufferFrames = 1024;
constexpr int kFramesPerSecond = 60;

struct AudioState {
    SDL_AudioDeviceID device = 0;
    bool subsystemStarted = false;
    // The dummy driver was started directly (no sound device), and is stopped the same way.
    bool dummyStarted = false;
    bool headless = false;
    // Headless: sample frames owed to the frame clock, in sixtieths, so 60 frames mix exactly one second.
    int frameRemainder = 0;
    std::vector<float> scratch;
    WavRecorder recorder;
    bool outputFailed = false;
    // The device's buffer, and when the device last asked for it to be filled (performance counter),
    // written by the audio thread.
    int bufferFrames = 0;
    std::atomic<std::uint64_t> lastFill{0};
};

AudioState state;

void SDLCALL mixIntoDevice(void* /*userdata*/, Uint8* stream, int length)
{
    const int frames = length / static_cast<int>(2 * sizeof(float));
    Mixer::instance().mix(reinterpret_cast<float*>(stream), frames, false);
    state.lastFill.store(SDL_GetPerformanceCounter(), std::memory_order_relaxed);
}

// The first audio driver that opens a device, or none (nullptr) with SDL's error.
SDL_AudioDeviceID openDevice(SDL_AudioSpec& obtained)
{
    SDL_AudioSpec wanted{};
    wanted.freq = kPreferredRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = 2;
    wanted.samples = kDeviceBufferFrames;
    wanted.callback = mixIntoDevice;
    // Any rate the hardware prefers: the mixer resamples anyway, and a second conversion would cost quality.
    return SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
}

// Without sound hardware (or a driver to reach it) the game plays silently on SDL's dummy driver, which
// consumes samples at the real rate, so the song position, the spectrum and the bullets go on as if heard.
// Says so in one line.
SDL_AudioDeviceID openSilentDevice(SDL_AudioSpec& obtained, const std::string& reason)
{
    std::fprintf(stderr, "audio: no sound device (%s); playing silently\n", reason.c_str());
    if (state.subsystemStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        state.subsystemStarted = false;
    }
    if (SDL_AudioInit("dummy") != 0)
        return 0;
    state.dummyStarted = true;
    return openDevice(obtained);
}

} // namespace

bool audioInit(const RunOptions& options)
{
    registerHandleRelease(HandleKind::sound, &DeleteSoundMem);
    state.headless = options.headless;
    state.frameRemainder = 0;
    state.outputFailed = false;
    if (options.headless) {
        const std::size_t framesPerAdvance = kPreferredRate / kFramesPerSecond + 1;
        Mixer::instance().setDeviceRate(kPreferredRate);
        state.scratch.clear();
        state.scratch.reserve(framesPerAdvance * 2);
        if (!options.audioOutputPath.empty())
            state.outputFailed =
                !state.recorder.start(options.audioOutputPath, kPreferredRate, framesPerAdvance);
        return true;
    }
    SDL_AudioSpec obtained{};
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        state.subsystemStarted = true;
        state.device = openDevice(obtained);
    }
    if (state.device == 0)
        state.device = openSilentDevice(obtained, SDL_GetError());
    if (state.device == 0) {
        std::fprintf(stderr, "audio: no device: %s\n", SDL_GetError());
        return false;
    }
    Mixer::instance().setDeviceRate(obtained.freq);
    state.bufferFrames = obtained.samples;
    state.lastFill.store(0, std::memory_order_relaxed);
    SDL_PauseAudioDevice(state.device, 0);
    return true;
}

void audioShutdown()
{
    Mixer::instance().stopMusic();
    if (state.recorder.recording() && !state.recorder.finish())
        state.outputFailed = true;
    if (state.device != 0) {
        SDL_CloseAudioDevice(state.device);
        state.device = 0;
    }
    releaseAllAudioHandles();
    if (state.subsystemStarted) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        state.subsystemStarted = false;
    }
    if (state.dummyStarted) {
        SDL_AudioQuit();
        state.dummyStarted = false;
    }
}

void audioAdvanceFrame()
{
    if (!state.headless)
        return;
    const int rate = Mixer::instance().deviceRate();
    state.frameRemainder += rate;
    const int frames = state.frameRemainder / kFramesPerSecond;
    state.frameRemainder %= kFramesPerSecond;
    state.scratch.resize(static_cast<std::size_t>(frames) * 2);
    Mixer::instance().mix(state.scratch.data(), frames, true);
    if (state.recorder.recording())
        state.recorder.append(state.scratch);
}

int deviceQueuedFrames()
{
    const std::uint64_t filled = state.lastFill.load(std::memory_order_relaxed);
    if (state.device == 0 || filled == 0)
        return 0;
    // The buffer just filled plays out from the fill on, one frame per sample period.
    const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - filled) /
                           static_cast<double>(SDL_GetPerformanceFrequency());
    const double played = elapsed * Mixer::instance().deviceRate();
    return std::max(0, state.bufferFrames - static_cast<int>(played));
}

} // namespace platform::internal

namespace platform
{

std::span<const float> LastMixedSamples()
{
    return internal::state.scratch;
}

void ToPcm16(std::span<const float> samples, std::span<std::int16_t> into)
{
    std::transform(samples.begin(), samples.end(), into.begin(), [](float sample) {
        return static_cast<std::int16_t>(std::lrint(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
    });
}

int SetOutputLimiterFlag(bool flag)
{
    Mixer::instance().setLimiterEnabled(flag);
    return 0;
}

int GetOutputDelayFrames()
{
    return Mixer::instance().outputDelayFrames();
}

bool AudioOutputFailed()
{
    return internal::state.outputFailed;
}

} // namespace platform
