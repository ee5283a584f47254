/*
 * Demuxes a file with FFmpeg and gathers its stream facts, decoded pictures and sound into one
 * DecodedVideo. Packets are read in file order, sent to the decoder of their stream, and the
 * frames that come out go to the picture or the sound handler. Slot 0 of the paired arrays is
 * video and slot 1 is sound throughout. After the last packet both handlers get the frames the
 * decoders still held back.
 */
#include "video/VideoDecoder.h"

#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace testsupport
{

namespace
{

// Owns every FFmpeg object of one decode. The free functions accept null pointers, so an early
// return at any stage of opening cleans up correctly.
struct Input {
    AVFormatContext* format = nullptr;
    AVCodecContext* codecs[2] = {nullptr, nullptr};
    int streams[2] = {-1, -1};
    SwsContext* toRgb = nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    ~Input()
    {
        av_packet_free(&packet);
        av_frame_free(&frame);
        sws_freeContext(toRgb);
        for (AVCodecContext*& codec : codecs)
            avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

// Fills slot at with the best stream of the type and its opened decoder. On false the slot may be
// half filled, which the destructor handles.
bool openStream(Input& input, AVMediaType type, int at)
{
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(input.format, type, -1, -1, &decoder, 0);
    if (index < 0)
        return false;
    input.streams[at] = index;
    input.codecs[at] = avcodec_alloc_context3(decoder);
    avcodec_parameters_to_context(input.codecs[at], input.format->streams[index]->codecpar);
    return avcodec_open2(input.codecs[at], decoder, nullptr) >= 0;
}

double startOf(const AVStream* stream)
{
    // Start times count in time_base units: 7 at 1/1000 gives 0.007 seconds.
    return stream->start_time == AV_NOPTS_VALUE
               ? 0.0
               : static_cast<double>(stream->start_time) * av_q2d(stream->time_base);
}

void takePicture(Input& input, DecodedVideo& video, const std::set<int>& keep)
{
    // Numbered before the filter, so skipped frames count too: with keep {1, 3}, frames 1 and 3
    // become frames[0] and frames[1].
    const int number = video.frameCount++;
    if (!keep.count(number))
        return;
    const AVFrame* frame = input.frame;
    // BGR0 bytes read as a little-endian word give 0x00RRGGBB. The context is reused until the
    // size or format changes.
    input.toRgb = sws_getCachedContext(input.toRgb, frame->width, frame->height,
                                       static_cast<AVPixelFormat>(frame->format), frame->width, frame->height,
                                       AV_PIX_FMT_BGR0, SWS_POINT | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INT,
                                       nullptr, nullptr, nullptr);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(frame->width) * frame->height);
    std::uint8_t* target[] = {reinterpret_cast<std::uint8_t*>(pixels.data())};
    const int stride[] = {frame->width * 4};
    sws_scale(input.toRgb, frame->data, frame->linesize, 0, frame->height, target, stride);
    // The fourth byte carries no colour; clearing it lets whole pixels be compared.
    for (std::uint32_t& pixel : pixels)
        pixel &= 0x00FFFFFFu;
    video.frames.push_back(std::move(pixels));
}

void takeSound(const AVFrame* frame, DecodedVideo& video)
{
    // Counted before the format check, so sound in other formats still has a length.
    video.soundFrames += frame->nb_samples;
    if (frame->format != AV_SAMPLE_FMT_S16)
        return;
    const auto* samples = reinterpret_cast<const std::int16_t*>(frame->data[0]);
    // Interleaved samples lie in one plane: 800 stereo frames add 1600 values.
    video.samples.insert(video.samples.end(), samples,
                         samples + frame->nb_samples * frame->ch_layout.nb_channels);
}

// Takes every frame the decoder has ready.
void drain(Input& input, int at, DecodedVideo& video, const std::set<int>& keep)
{
    while (avcodec_receive_frame(input.codecs[at], input.frame) >= 0) {
        if (at == 0)
            takePicture(input, video, keep);
        else
            takeSound(input.frame, video);
        av_frame_unref(input.frame);
    }
}

} // namespace

DecodedVideo decodeVideo(const std::string& path, const std::set<int>& keep, bool decodePictures)
{
    DecodedVideo video;
    Input input;
    if (avformat_open_input(&input.format, path.c_str(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(input.format, nullptr) < 0) {
        video.error = "cannot open " + path;
        return video;
    }
    if (!openStream(input, AVMEDIA_TYPE_VIDEO, 0) || !openStream(input, AVMEDIA_TYPE_AUDIO, 1)) {
        video.error = path + " lacks a video or a sound stream";
        return video;
    }
    const AVStream* pictures = input.format->streams[input.streams[0]];
    const AVStream* sound = input.format->streams[input.streams[1]];
    video.videoCodec = input.codecs[0]->codec->name;
    video.soundCodec = input.codecs[1]->codec->name;
    video.width = input.codecs[0]->width;
    video.height = input.codecs[0]->height;
    video.frameRate = av_q2d(pictures->avg_frame_rate);
    video.videoStart = startOf(pictures);
    video.soundStart = startOf(sound);
    // Starting at 1 keeps video packets from the decoder, whose opened context still supplies the
    // codec name and size.
    const int first = decodePictures ? 0 : 1;
    while (av_read_frame(input.format, input.packet) >= 0) {
        if (!decodePictures && input.packet->stream_index == input.streams[0])
            ++video.frameCount;
        for (int at = first; at < 2; ++at) {
            // Emptying the decoder after each packet leaves it room to accept the next.
            if (input.packet->stream_index == input.streams[at] &&
                avcodec_send_packet(input.codecs[at], input.packet) >= 0)
                drain(input, at, video, keep);
        }
        av_packet_unref(input.packet);
    }
    for (int at = first; at < 2; ++at) {
        // A null packet marks the end of the stream and releases delayed frames, without which the
        // last ones would be lost.
        avcodec_send_packet(input.codecs[at], nullptr);
        drain(input, at, video, keep);
    }
    return video;
}

} // namespace testsupport
