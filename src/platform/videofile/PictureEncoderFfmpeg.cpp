#include "platform/videofile/internal/PictureEncoder.h"

namespace platform::internal
{

PictureEncoder::~PictureEncoder()
{
    av_frame_free(&frame_);
    sws_freeContext(scale_);
    avcodec_free_context(&stream_.codec);
}

bool PictureEncoder::open(MediaOutput& output, const CodecChoice& codecs, const VideoFormat& format,
                          std::string* error)
{
    AVCodecContext* codec = NewEncoder(codecs.videoCodec, error);
    if (!codec)
        return false;
    stream_.codec = codec;
    codec->width = format.width;
    codec->height = format.height;
    codec->pix_fmt = av_get_pix_fmt(codecs.pixelFormat);
    codec->time_base = {1, VideoFile::kFrameRate};
    codec->framerate = {VideoFile::kFrameRate, 1};
    codec->sample_aspect_ratio = {1, 1};
    // The game's colours are sRGB; a YUV file says how they were turned into it (swscale's default, BT.601).
    if (codec->pix_fmt == AV_PIX_FMT_YUV420P) {
        codec->colorspace = AVCOL_SPC_SMPTE170M;
        codec->color_primaries = AVCOL_PRI_BT709;
        codec->color_trc = AVCOL_TRC_IEC61966_2_1;
        codec->color_range = AVCOL_RANGE_MPEG;
    }
    if (!StartStream(output, codec, codecs.videoOptions, &stream_, error))
        return false;
    stream_.stream->avg_frame_rate = codec->framerate;
    // Area averaging for a smaller picture keeps thin bullets' colours instead of skipping their pixels.
    const int scaling = format.width == VideoFile::kPictureWidth ? SWS_POINT : SWS_AREA;
    scale_ = sws_getContext(VideoFile::kPictureWidth, VideoFile::kPictureHeight, AV_PIX_FMT_BGR0,
                            format.width, format.height, codec->pix_fmt, scaling, nullptr, nullptr, nullptr);
    frame_ = av_frame_alloc();
    if (!scale_ || !frame_) {
        *error = "cannot convert the pictures to " + std::string(codecs.pixelFormat);
        return false;
    }
    frame_->format = codec->pix_fmt;
    frame_->width = format.width;
    frame_->height = format.height;
    if (av_frame_get_buffer(frame_, 0) < 0) {
        *error = "out of memory";
        return false;
    }
    return true;
}

bool PictureEncoder::encode(MediaOutput& output, const std::uint32_t* pixels)
{
    // The encoder may still hold the last frame's buffer (frame threads): write into a fresh one then.
    if (av_frame_make_writable(frame_) < 0)
        return false;
    const std::uint8_t* source[] = {reinterpret_cast<const std::uint8_t*>(pixels)};
    const int sourceStride[] = {VideoFile::kPictureWidth * 4};
    sws_scale(scale_, source, sourceStride, 0, VideoFile::kPictureHeight, frame_->data, frame_->linesize);
    frame_->pts = next_++;
    return output.encode(stream_.codec, frame_, stream_.stream);
}

bool PictureEncoder::flush(MediaOutput& output)
{
    return output.encode(stream_.codec, nullptr, stream_.stream);
}

} // namespace platform::internal
