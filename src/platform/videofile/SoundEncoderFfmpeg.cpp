/*
 * Turns interleaved 16-bit stereo into encoded sound in the output. encode converts each batch to
 * the codec's sample format and appends it to the waiting_ queue, from which encodeWaiting cuts
 * frames of the size the codec wants. flush comes last: it sends the short remainder and drains
 * the encoder.
 */
#include "platform/videofile/internal/SoundEncoder.h"

#include <algorithm>

namespace platform::internal
{

namespace
{

constexpr int kChannels = 2;
// The samples of a codec frame for a codec that takes any number.
constexpr int kAnyFrameSize = 4096;

// 16-bit samples where the codec takes them (FLAC: every sample exactly as mixed), else its first format.
AVSampleFormat sampleFormatOf(const AVCodec* codec)
{
    if (!codec->sample_fmts)
        return AV_SAMPLE_FMT_S16;
    for (const AVSampleFormat* format = codec->sample_fmts; *format != AV_SAMPLE_FMT_NONE; ++format) {
        if (*format == AV_SAMPLE_FMT_S16)
            return AV_SAMPLE_FMT_S16;
    }
    return codec->sample_fmts[0];
}

} // namespace

SoundEncoder::~SoundEncoder()
{
    av_frame_free(&frame_);
    if (waiting_)
        av_audio_fifo_free(waiting_);
    swr_free(&convert_);
    avcodec_free_context(&stream_.codec);
}

bool SoundEncoder::open(MediaOutput& output, const CodecChoice& codecs, std::string* error)
{
    AVCodecContext* codec = NewEncoder(codecs.soundCodec, error);
    if (!codec)
        return false;
    // Stored before the next step can fail, so that the destructor frees it.
    stream_.codec = codec;
    codec->sample_rate = VideoFile::kSampleRate;
    codec->sample_fmt = sampleFormatOf(codec->codec);
    codec->bit_rate = codecs.soundBitRate;
    codec->time_base = {1, VideoFile::kSampleRate};
    av_channel_layout_default(&codec->ch_layout, kChannels);
    if (!StartStream(output, codec, {}, &stream_, error))
        return false;
    // Read only now, because opening the codec in StartStream sets frame_size.
    frameSize_ = (codec->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE) || codec->frame_size <= 0
                     ? kAnyFrameSize
                     : codec->frame_size;
    AVChannelLayout stereo{};
    av_channel_layout_default(&stereo, kChannels);
    const int made = swr_alloc_set_opts2(&convert_, &codec->ch_layout, codec->sample_fmt, codec->sample_rate,
                                         &stereo, AV_SAMPLE_FMT_S16, VideoFile::kSampleRate, 0, nullptr);
    waiting_ = av_audio_fifo_alloc(codec->sample_fmt, kChannels, frameSize_ * 2);
    frame_ = av_frame_alloc();
    if (made < 0 || swr_init(convert_) < 0 || !waiting_ || !frame_) {
        *error = "cannot convert the sound for the " + std::string(codecs.soundCodec) + " encoder";
        return false;
    }
    return true;
}

bool SoundEncoder::encode(MediaOutput& output, std::span<const std::int16_t> samples)
{
    // One sound frame is a sample for each channel: 1600 values make 800.
    const int count = static_cast<int>(samples.size() / kChannels);
    std::uint8_t** converted = nullptr;
    if (av_samples_alloc_array_and_samples(&converted, nullptr, kChannels, count, stream_.codec->sample_fmt,
                                           0) < 0)
        return false;
    const std::uint8_t* source[] = {reinterpret_cast<const std::uint8_t*>(samples.data())};
    // The sample rate stays the same, so room for count sound frames holds the whole result.
    const int made = swr_convert(convert_, converted, count, source, count);
    const bool kept =
        made >= 0 && av_audio_fifo_write(waiting_, reinterpret_cast<void**>(converted), made) == made;
    // The sample planes share one block that starts at converted[0]; the array of pointers is a
    // second allocation.
    av_freep(&converted[0]);
    av_freep(&converted);
    return kept && encodeWaiting(output, frameSize_);
}

// Encodes for as long as at least least sound frames wait. With a codec frame of 1024 and 800
// added per call, the first call sends nothing, the second sends 1024 and keeps 576.
bool SoundEncoder::encodeWaiting(MediaOutput& output, int least)
{
    while (av_audio_fifo_size(waiting_) >= least && av_audio_fifo_size(waiting_) > 0) {
        const int count = std::min(frameSize_, av_audio_fifo_size(waiting_));
        // The encoder may still hold the last buffer, so each round gets a new one; this also
        // clears the fields, hence they are set again.
        av_frame_unref(frame_);
        frame_->nb_samples = count;
        frame_->format = stream_.codec->sample_fmt;
        frame_->sample_rate = stream_.codec->sample_rate;
        if (av_channel_layout_copy(&frame_->ch_layout, &stream_.codec->ch_layout) < 0 ||
            av_frame_get_buffer(frame_, 0) < 0 ||
            av_audio_fifo_read(waiting_, reinterpret_cast<void**>(frame_->data), count) != count)
            return false;
        // Timestamps count sound frames, matching the codec's time base: 0, 1024, 2048.
        frame_->pts = next_;
        next_ += count;
        if (!output.encode(stream_.codec, frame_, stream_.stream))
            return false;
    }
    return true;
}

bool SoundEncoder::flush(MediaOutput& output)
{
    // A least of 1 lets through a last frame shorter than frameSize_; only then does the null
    // frame end the stream.
    return encodeWaiting(output, 1) && output.encode(stream_.codec, nullptr, stream_.stream);
}

} // namespace platform::internal
