#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioStream.h"

struct mpg123_handle_struct;

namespace platform
{

// An MP3 file (MPEG audio layers 1 to 3) opened with libmpg123 for 16-bit stereo output at the file's rate
// (mono is duplicated to both channels, gapless trimming on), read front to back in pieces.
class Mp3Stream final : public AudioStream
{
  public:
    // systemPath: as platform::SystemPath gives it. Null when the file is missing or holds no MPEG audio
    // stream.
    static std::unique_ptr<Mp3Stream> open(const std::string& systemPath);
    ~Mp3Stream() override;
    Mp3Stream(const Mp3Stream&) = delete;
    Mp3Stream& operator=(const Mp3Stream&) = delete;

    int read(std::int16_t* out, int maxFrames) override;
    bool rewind() override;
    // Exact when the file has an info tag (encoder delay and padding), else -1.
    std::int64_t frameCount() const override;
    std::int64_t estimatedFrames() const override;
    std::int64_t mostFramesPerByte() const override;
    // "MP3", or "MP2" / "MP1" for the older layers.
    std::string formatName() const override;

  private:
    Mp3Stream(mpg123_handle_struct* handle, int file, int sampleRate, int fileChannels);

    mpg123_handle_struct* handle_;
    // The file's descriptor (see SharedRead.h).
    int file_;
    // The info tag's length as found at open (-1 without one), and the frames read since the start.
    std::int64_t statedFrames_ = -1;
    std::int64_t framesRead_ = 0;
};

} // namespace platform
