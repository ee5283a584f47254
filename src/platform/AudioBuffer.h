#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace platform {

// Decoded PCM as every sound and soft sound holds it: 16-bit, two interleaved channels, at the
// source's own rate (a mono source is duplicated to both channels).
struct AudioBuffer {
    std::vector<std::int16_t> samples;
    int sampleRate = 0;

    std::int64_t frames() const { return static_cast<std::int64_t>(samples.size() / 2); }
};

// Decodes a whole WAV (any format SDL reads) or MP3 file, chosen by its header. Null when the file is
// missing, unreadable or holds no samples.
std::shared_ptr<const AudioBuffer> decodeAudioFile(std::string_view path);

} // namespace platform
