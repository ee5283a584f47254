#pragma once

#include <cstdint>
#include <string>

#include "platform/system/AtomicFile.h"
#include "platform/videofile/internal/Ffmpeg.h"

namespace platform::internal
{

// The container being written: FFmpeg's muxer writing through an AtomicFile, so that the file takes its
// name only when complete, and the packets of every stream's encoder interleaved into it.
class MediaOutput
{
  public:
    MediaOutput() = default;
    ~MediaOutput();
    MediaOutput(const MediaOutput&) = delete;
    MediaOutput& operator=(const MediaOutput&) = delete;

    // Starts the temporary file beside path for the muxer; false with the reason in *error.
    bool open(const std::string& path, const char* muxer, std::string* error);
    AVFormatContext* format() const { return format_; }
    // Whether the container wants the codecs' set-up in its header rather than in the stream.
    bool wantsGlobalHeader() const;
    // Writes the header once every stream is added; false with the reason in *error.
    bool start(std::string* error);
    // Feeds frame (null: the end) to codec and writes every packet it gives as stream's; false when the
    // codec or the file fails, the reason kept for finish.
    bool encode(AVCodecContext* codec, const AVFrame* frame, AVStream* stream);
    // Writes the trailer and gives the file its name; false with the reason in *error.
    bool finish(std::string* error);
    // Gives up the file after a failure, removing it; false, with the failure in *error.
    bool abandon(std::string* error);

  private:
    static int writeBytes(void* opaque, std::uint8_t* bytes, int size);
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence);
    bool fail(const std::string& what, int code);

    AtomicFile file_;
    std::string path_;
    std::uint64_t position_ = 0;
    std::uint64_t size_ = 0;
    AVFormatContext* format_ = nullptr;
    AVIOContext* io_ = nullptr;
    AVPacket* packet_ = nullptr;
    // The first failure while encoding, for finish to tell.
    std::string failure_;
};

} // namespace platform::internal
