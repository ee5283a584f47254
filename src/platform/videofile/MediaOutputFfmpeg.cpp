/*
 * Gathers the packets of several encoders into one container file, which FFmpeg writes through the
 * callbacks writeBytes and seek. After open the encoders add their streams, start writes the
 * header, encode passes frames in and packets on, and finish writes the trailer and commits the
 * file. The first failure stays in failure_ and stops later encoding, so that finish can report
 * it.
 */
#include "platform/videofile/internal/MediaOutput.h"

#include <algorithm>
#include <cstdio>

namespace platform::internal
{

namespace
{

constexpr int kWriteBufferBytes = 1 << 16;

} // namespace

std::string FfmpegError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

MediaOutput::~MediaOutput()
{
    av_packet_free(&packet_);
    if (format_)
        avformat_free_context(format_);
    if (io_) {
        // FFmpeg may have swapped the buffer given in open for another, so the current one is
        // freed.
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
}

bool MediaOutput::open(const std::string& path, const char* muxer, std::string* error)
{
    path_ = path;
    if (!file_.open(path, error))
        return false;
    if (avformat_alloc_output_context2(&format_, nullptr, muxer, nullptr) < 0 || !format_) {
        *error = std::string("FFmpeg has no ") + muxer + " muxer";
        return false;
    }
    auto* buffer = static_cast<unsigned char*>(av_malloc(kWriteBufferBytes));
    io_ = avio_alloc_context(buffer, kWriteBufferBytes, 1, this, nullptr, &MediaOutput::writeBytes,
                             &MediaOutput::seek);
    packet_ = av_packet_alloc();
    if (!buffer || !io_ || !packet_) {
        // Once io_ exists, the destructor frees the buffer through it.
        if (!io_)
            av_free(buffer);
        *error = "out of memory";
        return false;
    }
    format_->pb = io_;
    format_->flags |= AVFMT_FLAG_CUSTOM_IO;
    return true;
}

bool MediaOutput::wantsGlobalHeader() const
{
    return (format_->oformat->flags & AVFMT_GLOBALHEADER) != 0;
}

bool MediaOutput::start(std::string* error)
{
    const int code = avformat_write_header(format_, nullptr);
    if (code >= 0)
        return true;
    *error = "cannot start " + path_ + ": " + FfmpegError(code);
    return false;
}

bool MediaOutput::fail(const std::string& what, int code)
{
    if (failure_.empty())
        failure_ = what + ": " + FfmpegError(code);
    return false;
}

// A null frame drains the encoder: it hands out the packets it still holds and then ends with
// AVERROR_EOF.
bool MediaOutput::encode(AVCodecContext* codec, const AVFrame* frame, AVStream* stream)
{
    if (!failure_.empty())
        return false;
    int code = avcodec_send_frame(codec, frame);
    if (code < 0)
        return fail(std::string("the ") + codec->codec->name + " encoder failed", code);
    while ((code = avcodec_receive_packet(codec, packet_)) >= 0) {
        // The muxer may have picked its own time base in start: going from 1/60 to 1/1000, a
        // timestamp of 3 becomes 50.
        av_packet_rescale_ts(packet_, codec->time_base, stream->time_base);
        packet_->stream_index = stream->index;
        code = av_interleaved_write_frame(format_, packet_);
        if (code < 0 || file_.failed())
            return fail("cannot write " + path_, code < 0 ? code : AVERROR(EIO));
    }
    // EAGAIN means the encoder wants another frame first; both codes are normal ends of the loop.
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF)
        return true;
    return fail(std::string("the ") + codec->codec->name + " encoder failed", code);
}

bool MediaOutput::finish(std::string* error)
{
    if (failure_.empty()) {
        const int code = av_write_trailer(format_);
        if (code < 0)
            fail("cannot complete " + path_, code);
        else
            avio_flush(io_);
    }
    if (failure_.empty())
        return file_.commit(error);
    return abandon(error);
}

// Returns false in every case, so finish can pass its result straight on.
bool MediaOutput::abandon(std::string* error)
{
    // The file's own reason (a full disk) says more than FFmpeg's "I/O error"; a commit of a file that
    // failed tells it and removes the file.
    if (file_.failed() && !file_.commit(error))
        return false;
    *error = failure_.empty() ? "the encoders failed" : failure_;
    return false;
}

int MediaOutput::writeBytes(void* opaque, std::uint8_t* bytes, int size)
{
    auto* output = static_cast<MediaOutput*>(opaque);
    output->file_.writeAt(output->position_, bytes, static_cast<std::size_t>(size));
    if (output->file_.failed())
        return AVERROR(EIO);
    output->position_ += static_cast<std::uint64_t>(size);
    // A muxer may seek back to patch earlier bytes, so size_ is the furthest end reached, not the
    // current position: writing 8 bytes at 40 in a file of 1000 leaves it at 1000.
    output->size_ = std::max(output->size_, output->position_);
    return size;
}

std::int64_t MediaOutput::seek(void* opaque, std::int64_t offset, int whence)
{
    auto* output = static_cast<MediaOutput*>(opaque);
    // AVSEEK_SIZE asks for the size and moves nothing; AVSEEK_FORCE is only a hint and is masked
    // off.
    switch (whence & ~AVSEEK_FORCE) {
    case AVSEEK_SIZE:
        return static_cast<std::int64_t>(output->size_);
    case SEEK_SET:
        break;
    case SEEK_CUR:
        offset += static_cast<std::int64_t>(output->position_);
        break;
    case SEEK_END:
        offset += static_cast<std::int64_t>(output->size_);
        break;
    default:
        return AVERROR(EINVAL);
    }
    if (offset < 0)
        return AVERROR(EINVAL);
    output->position_ = static_cast<std::uint64_t>(offset);
    return offset;
}

} // namespace platform::internal
