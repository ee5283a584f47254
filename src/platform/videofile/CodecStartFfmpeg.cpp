/*
 * Sets up an encoder in two steps, so that the caller can fill in size, format and time base
 * between them: NewEncoder finds and allocates it, StartStream opens it and adds its stream to the
 * output. StartStream has to run before the output's header is written.
 */
#include "platform/videofile/internal/CodecStart.h"

namespace platform::internal
{

AVCodecContext* NewEncoder(const char* codecName, std::string* error)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(codecName);
    AVCodecContext* context = codec ? avcodec_alloc_context3(codec) : nullptr;
    if (!context)
        *error = std::string("this FFmpeg has no ") + codecName + " encoder";
    return context;
}

bool StartStream(MediaOutput& output, AVCodecContext* codec, const CodecOptions& options,
                 EncodedStream* started, std::string* error)
{
    started->codec = codec;
    // Set before the codec opens: it then puts its headers in extradata, which reaches the stream
    // with the parameters copied below.
    if (output.wantsGlobalHeader())
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* settings = nullptr;
    for (const auto& [name, value] : options)
        av_dict_set(&settings, name, value, 0);
    const int code = avcodec_open2(codec, codec->codec, &settings);
    // Options the encoder did not recognise are still in here.
    av_dict_free(&settings);
    if (code < 0) {
        *error = std::string("cannot start the ") + codec->codec->name + " encoder: " + FfmpegError(code);
        return false;
    }
    started->stream = avformat_new_stream(output.format(), nullptr);
    if (!started->stream || avcodec_parameters_from_context(started->stream->codecpar, codec) < 0) {
        *error = "cannot add a stream to the file";
        return false;
    }
    started->stream->time_base = codec->time_base;
    return true;
}

} // namespace platform::internal
