#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/videofile/internal/CodecStart.h"

namespace platform::internal
{

// The sound stream: the game's 16-bit stereo samples at 48 kHz converted to the codec's sample format and
// cut into the codec's frames.
class SoundEncoder
{
  public:
    SoundEncoder() = default;
    ~SoundEncoder();
    SoundEncoder(const SoundEncoder&) = delete;
    SoundEncoder& operator=(const SoundEncoder&) = delete;

    bool open(MediaOutput& output, const CodecChoice& codecs, std::string* error);
    // Interleaved stereo samples, following those before.
    bool encode(MediaOutput& output, std::span<const std::int16_t> samples);
    // Encodes the samples short of a whole codec frame and writes what the encoder still holds.
    bool flush(MediaOutput& output);

  private:
    // Encodes codec frames from the samples waiting while at least `least` of them are there.
    bool encodeWaiting(MediaOutput& output, int least);

    EncodedStream stream_;
    SwrContext* convert_ = nullptr;
    AVAudioFifo* waiting_ = nullptr;
    AVFrame* frame_ = nullptr;
    int frameSize_ = 0;
    std::int64_t next_ = 0;
};

} // namespace platform::internal
