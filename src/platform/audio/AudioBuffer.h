#pragma once

#include <cstdint>
#include <memory>
#include <stop_token>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio/AudioStream.h"

namespace platform
{

// Leaves the elements a resize adds uninitialised: a decoder grows its buffer piece by piece and writes
// every sample right away, and zero-filling 50 MB first would cost a tenth of the decode.
template <typename T> struct UninitialisedAllocator : std::allocator<T> {
    template <typename U> struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    UninitialisedAllocator() = default;
    template <typename U> UninitialisedAllocator(const UninitialisedAllocator<U>&) noexcept {}
    template <typename U> void construct(U* at) noexcept { ::new (static_cast<void*>(at)) U; }
    template <typename U, typename... Args> void construct(U* at, Args&&... args)
    {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

// Decoded PCM as every sound and soft sound holds it: 16-bit, two interleaved channels, at the
// source's own rate (a mono source is duplicated to both channels).
struct AudioBuffer {
    std::vector<std::int16_t, UninitialisedAllocator<std::int16_t>> samples;
    int sampleRate = 0;
    // Why the samples stop before the end the file announces (see AudioStream::damage); none for a sound
    // the game made itself.
    AudioDamage damage = AudioDamage::none;

    std::int64_t frames() const { return static_cast<std::int64_t>(samples.size() / 2); }
};

// Decodes a whole song of any format the audio streams read (see AudioStream.h), as far as it decodes:
// a damaged file gives the samples before the damage, and says so. Null when the file is
// missing, unreadable, holds no samples or fails to decode in any way (a song too long to hold in memory),
// and when `stop` is requested, which is noticed between pieces of a few milliseconds of work.
std::shared_ptr<const AudioBuffer> decodeAudioFile(std::string_view path, const std::stop_token& stop = {});

// The samples of a soft sound (see LoadSoftSound), shared, so that they can be read on another thread
// while the handle lives on; waits for a decode still running. Null for a bad handle or a failed decode.
std::shared_ptr<const AudioBuffer> softSoundBuffer(int softSound);

} // namespace platform
