#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioBuffer.h"

struct mpg123_handle_struct;

namespace platform {

// An MP3 file opened with libmpg123 for 16-bit stereo output at the file's rate (mono is duplicated
// to both channels, gapless trimming on), read front to back in pieces.
class Mp3Stream {
  public:
    // Null when the file is missing or holds no MP3 stream.
    static std::unique_ptr<Mp3Stream> open(const std::string& resolvedPath);
    ~Mp3Stream();
    Mp3Stream(const Mp3Stream&) = delete;
    Mp3Stream& operator=(const Mp3Stream&) = delete;

    int sampleRate() const { return sampleRate_; }
    // Decodes up to maxFrames stereo frames into out; answers the frames written, 0 at the end or on error.
    int read(std::int16_t* out, int maxFrames);
    // Back to the first sample, for looping.
    bool rewind();
    // The decoder's estimate of the song's length in frames, or -1 when it has none.
    std::int64_t estimatedFrames() const;

  private:
    explicit Mp3Stream(mpg123_handle_struct* handle, int sampleRate);

    mpg123_handle_struct* handle_;
    int sampleRate_;
};

// A whole MP3 file decoded into memory; null when it cannot be opened or decodes to nothing.
std::shared_ptr<AudioBuffer> decodeMp3File(const std::string& resolvedPath);

} // namespace platform
