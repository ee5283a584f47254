#include <chrono>
#include <cstdint>
#include <future>
#include <string>
#include <unordered_map>

#include "platform/audio/Sound.h"
#include "platform/audio/internal/AudioHandles.h"
#include "platform/system/Files.h"
#include "platform/system/Runtime.h"

namespace platform
{

namespace
{

bool asyncLoad = false;

// Decodes running on worker threads, by soft sound handle. The workers only decode; the handle tables
// are touched on the game thread alone, when a decode is collected.
std::unordered_map<int, std::future<std::shared_ptr<const AudioBuffer>>>& decodes()
{
    static std::unordered_map<int, std::future<std::shared_ptr<const AudioBuffer>>> running;
    return running;
}

} // namespace

void settleSoftSound(int handle)
{
    auto running = decodes().find(handle);
    if (running == decodes().end())
        return;
    std::shared_ptr<const AudioBuffer> buffer = running->second.get();
    decodes().erase(running);
    completeSoftSound(handle, std::move(buffer));
}

int LoadSoftSound(std::string_view path)
{
    if (!asyncLoad)
        return registerSoftSound(decodeAudioFile(path));
    const int handle = reserveSoftSound();
    // The path is resolved here: the worker must not depend on the working directory at its time.
    if (handle != -1)
        decodes().emplace(handle, std::async(std::launch::async,
                                             [file = ResolvePath(path)] { return decodeAudioFile(file); }));
    return handle;
}

int SetUseASyncLoadFlag(bool flag)
{
    asyncLoad = flag;
    return 0;
}

int CheckHandleASyncLoad(int handle)
{
    // Headless runs must do the same thing every time, frame for frame: there the answer waits for the
    // decode instead of depending on how fast the worker is.
    auto running = decodes().find(handle);
    if (running != decodes().end() && !IsHeadless() &&
        running->second.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return 1;
    return findSoftSound(handle) ? 0 : -1;
}

int MakeSoftSoundFromSamples(std::span<const std::int16_t> stereoSamples, int samplesPerSec)
{
    if (stereoSamples.empty() || stereoSamples.size() % 2 != 0 || samplesPerSec <= 0)
        return -1;
    auto buffer = std::make_shared<AudioBuffer>();
    buffer->samples.assign(stereoSamples.begin(), stereoSamples.end());
    buffer->sampleRate = samplesPerSec;
    return registerSoftSound(std::move(buffer));
}

int LoadSoundMemFromSoftSound(int softSound, int bufferNum)
{
    const auto* buffer = findSoftSound(softSound);
    return buffer ? registerSound(*buffer, bufferNum) : -1;
}

int DeleteSoftSound(int softSound)
{
    return releaseSoftSound(softSound) ? 0 : -1;
}

std::shared_ptr<const AudioBuffer> softSoundBuffer(int softSound)
{
    const auto* buffer = findSoftSound(softSound);
    return buffer ? *buffer : nullptr;
}

long long GetSoftSoundSampleNum(int softSound)
{
    const auto* buffer = findSoftSound(softSound);
    return buffer ? (*buffer)->frames() : -1;
}

unsigned long long GetSoftSoundSampleHash(int softSound)
{
    const auto* buffer = findSoftSound(softSound);
    if (!buffer)
        return 0;
    std::uint64_t hash = 14695981039346656037ull;
    for (const std::int16_t sample : (*buffer)->samples) {
        const auto bits = static_cast<std::uint16_t>(sample);
        hash = (hash ^ (bits & 0xffu)) * 1099511628211ull;
        hash = (hash ^ (bits >> 8)) * 1099511628211ull;
    }
    return hash;
}

int GetSoftSoundFormat(int softSound, int* channels, int* bitsPerSample, int* samplesPerSec)
{
    const auto* buffer = findSoftSound(softSound);
    if (!buffer)
        return -1;
    if (channels)
        *channels = 2;
    if (bitsPerSample)
        *bitsPerSample = 16;
    if (samplesPerSec)
        *samplesPerSec = (*buffer)->sampleRate;
    return 0;
}

} // namespace platform
