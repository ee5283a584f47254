/*
 * Carries frames from packed ARGB pixels to an Ogg file in three stages: conversion to planar
 * YCbCr, Theora encoding into packets, and the gathering of packets into pages that are written
 * out. The constructor opens everything and writes the stream headers, so ok() should be checked
 * before frames are added. The flag good is shared by all stages, and once it is false addFrame
 * refuses further work. The final frame must be passed with last set, since that ends the stream
 * and flushes the pages still held.
 */
#include "TheoraWriter.h"

#include <algorithm>

namespace assetgen
{

namespace
{

// The Ogg stream serial number is fixed so that the same frames give the same bytes.
constexpr int serialNumber = 0x46657231;

std::uint8_t clampByte(int v)
{
    return static_cast<std::uint8_t>(std::clamp(v, 0, 255));
}

} // namespace

TheoraWriter::TheoraWriter(const std::string& path, int width, int height, int fps, int quality)
    : width(width), height(height), luma(static_cast<std::size_t>(width * height)),
      blue(static_cast<std::size_t>(width * height / 4)), red(static_cast<std::size_t>(width * height / 4))
{
    file = std::fopen(path.c_str(), "wb");
    // Each early return leaves good false, and the destructor releases whatever was opened up to
    // that point.
    if (file == nullptr || ogg_stream_init(&stream, serialNumber) != 0) {
        return;
    }
    th_info info;
    th_info_init(&info);
    info.frame_width = static_cast<ogg_uint32_t>(width);
    info.frame_height = static_cast<ogg_uint32_t>(height);
    info.pic_width = static_cast<ogg_uint32_t>(width);
    info.pic_height = static_cast<ogg_uint32_t>(height);
    info.pic_x = 0;
    info.pic_y = 0;
    info.fps_numerator = static_cast<ogg_uint32_t>(fps);
    info.fps_denominator = 1;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_ITU_REC_470BG;
    info.pixel_fmt = TH_PF_420;
    // With no target bitrate the encoder works to the constant quality set on the next line.
    info.target_bitrate = 0;
    info.quality = quality;
    // Six bits count the frames since the last keyframe, which limits the distance between
    // keyframes to 64 frames.
    info.keyframe_granule_shift = 6;
    encoder = th_encode_alloc(&info);
    th_info_clear(&info);
    if (encoder == nullptr) {
        return;
    }
    // Selects the fastest level the encoder offers, trading some compression for time. If the
    // query fails, the default level stays.
    int speed = 0;
    if (th_encode_ctl(encoder, TH_ENCCTL_GET_SPLEVEL_MAX, &speed, sizeof speed) == 0) {
        th_encode_ctl(encoder, TH_ENCCTL_SET_SPLEVEL, &speed, sizeof speed);
    }
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    while (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        ogg_stream_packetin(&stream, &packet);
    }
    th_comment_clear(&comment);
    // The flush closes the header pages, because video data has to begin on a fresh page.
    good = writePages(true);
}

// Only releases resources: packets still waiting in the stream are not written here. If the file
// never opened, stream is still zeroed and clearing it has nothing to free.
TheoraWriter::~TheoraWriter()
{
    if (encoder != nullptr) {
        th_encode_free(encoder);
    }
    ogg_stream_clear(&stream);
    if (file != nullptr) {
        std::fclose(file);
    }
}

// With flush set, everything queued goes out, even as a short page; otherwise pages are written
// only once libogg considers them full enough. The first short write stops the loop and returns
// false.
bool TheoraWriter::writePages(bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) != 0 : ogg_stream_pageout(&stream, &page) != 0) {
        if (std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), file) !=
                static_cast<std::size_t>(page.header_len) ||
            std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), file) !=
                static_cast<std::size_t>(page.body_len)) {
            return false;
        }
    }
    return true;
}

// BT.601 studio range in 16.16 fixed point, chroma averaged over 2 x 2 pixels.
void TheoraWriter::toYCbCr(const std::uint8_t* argb, int stride)
{
    auto pixel = [&](int x, int y) {
        // stride is in bytes, so the row offset is applied before the cast to 32-bit pixels. The
        // alpha byte is never read, which is why frames must be opaque.
        return reinterpret_cast<const std::uint32_t*>(argb + static_cast<std::ptrdiff_t>(y) * stride)[x];
    };
    auto channel = [](std::uint32_t p, int shift) { return static_cast<int>((p >> shift) & 0xFF); };
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t p = pixel(x, y);
            const int r = channel(p, 16);
            const int g = channel(p, 8);
            const int b = channel(p, 0);
            // 32768 rounds to nearest. Black gives 16 and white (56284 * 255 plus the offsets,
            // shifted) gives 235, so luma needs no clamp.
            luma[static_cast<std::size_t>(y * width + x)] =
                static_cast<std::uint8_t>((16829 * r + 33039 * g + 6416 * b + (16 << 16) + 32768) >> 16);
        }
    }
    for (int y = 0; y < height / 2; ++y) {
        for (int x = 0; x < width / 2; ++x) {
            int r = 0;
            int g = 0;
            int b = 0;
            for (int k = 0; k < 4; ++k) {
                // k visits the block as (0,0), (1,0), (0,1), (1,1): its low bit is the column and
                // its high bit the row.
                const std::uint32_t p = pixel(x * 2 + (k & 1), y * 2 + (k >> 1));
                r += channel(p, 16);
                g += channel(p, 8);
                b += channel(p, 0);
            }
            // The sums are four pixels' worth: the coefficients are divided by four to match.
            const auto i = static_cast<std::size_t>(y * (width / 2) + x);
            // Each row of coefficients sums to zero, so any grey gives exactly 128.
            blue[i] = clampByte((-2428 * r - 4768 * g + 7196 * b + (128 << 16) + 32768) >> 16);
            red[i] = clampByte((7196 * r - 6026 * g - 1170 * b + (128 << 16) + 32768) >> 16);
        }
    }
}

bool TheoraWriter::addFrame(const std::uint8_t* argb, int stride, bool last)
{
    if (!good) {
        return false;
    }
    toYCbCr(argb, stride);
    th_ycbcr_buffer planes;
    // The planes are packed without padding, so each stride equals its plane's width.
    planes[0] = {width, height, width, luma.data()};
    planes[1] = {width / 2, height / 2, width / 2, blue.data()};
    planes[2] = {width / 2, height / 2, width / 2, red.data()};
    if (th_encode_ycbcr_in(encoder, planes) != 0) {
        good = false;
        return false;
    }
    ogg_packet packet;
    // All packets of this frame are drained before the next one is submitted; last marks the final
    // packet as the end of the stream.
    while (th_encode_packetout(encoder, last ? 1 : 0, &packet) > 0) {
        ogg_stream_packetin(&stream, &packet);
    }
    good = writePages(last);
    return good;
}

} // namespace assetgen
