#pragma once

#include <cstdint>
#include <string>

#include "platform/videofile/internal/CodecStart.h"

namespace platform::internal
{

// The video stream: the game's pictures converted to the codec's pixel format and size, then encoded.
class PictureEncoder
{
  public:
    PictureEncoder() = default;
    ~PictureEncoder();
    PictureEncoder(const PictureEncoder&) = delete;
    PictureEncoder& operator=(const PictureEncoder&) = delete;

    bool open(MediaOutput& output, const CodecChoice& codecs, const VideoFormat& format, std::string* error);
    // One picture of VideoFile::kPictureWidth x kPictureHeight 0xAARRGGBB pixels, the next frame.
    bool encode(MediaOutput& output, const std::uint32_t* pixels);
    // Writes what the encoder still holds.
    bool flush(MediaOutput& output);

  private:
    EncodedStream stream_;
    SwsContext* scale_ = nullptr;
    AVFrame* frame_ = nullptr;
    std::int64_t next_ = 0;
};

} // namespace platform::internal
