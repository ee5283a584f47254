/*
 * Encodes a Theora video into an Ogg file, one uniformly grey frame per entry in levels. Packets
 * go from the encoder into an Ogg stream, which groups them into pages for writing. Header packets
 * must precede the frames. Once the stream is set up, a failure clears ok, which skips the
 * remaining steps but still reaches the cleanup.
 */
#include "support/OgvWriter.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace testsupport
{

namespace
{

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

bool writePage(std::FILE* file, const ogg_page& page)
{
    return std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), file) ==
               static_cast<std::size_t>(page.header_len) &&
           std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), file) ==
               static_cast<std::size_t>(page.body_len);
}

// Writes every page the stream has ready; flush: also the last, partly filled page.
bool writePages(std::FILE* file, ogg_stream_state& stream, bool flush)
{
    // The page points into memory owned by the stream, so it is written before the next call can
    // reuse that memory.
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page))
        if (!writePage(file, page))
            return false;
    return true;
}

} // namespace

bool writeGreyMovie(const std::string& path, int width, int height, int framesPerSecond,
                    const std::vector<unsigned char>& levels)
{
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file || levels.empty())
        return false;

    th_info info;
    th_info_init(&info);
    // Theora codes 16x16 macroblocks, so the frame is rounded up while the picture keeps the
    // requested size: a width of 50 gives (50 + 15) & ~15 = 64.
    info.frame_width = static_cast<ogg_uint32_t>((width + 15) & ~15);
    info.frame_height = static_cast<ogg_uint32_t>((height + 15) & ~15);
    info.pic_width = static_cast<ogg_uint32_t>(width);
    info.pic_height = static_cast<ogg_uint32_t>(height);
    info.fps_numerator = static_cast<ogg_uint32_t>(framesPerSecond);
    info.fps_denominator = 1;
    info.pixel_fmt = TH_PF_420;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.quality = 48;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    th_info_clear(&info);
    if (!encoder)
        return false;

    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x7e57);
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    bool ok = true;
    // The first header alone on the first page, as a reader finds the stream by its first page.
    for (bool first = true; ok && th_encode_flushheader(encoder, &comment, &packet) > 0; first = false) {
        ogg_stream_packetin(&stream, &packet);
        if (first)
            ok = writePages(file.get(), stream, true);
    }
    // Ends the page after the remaining headers, so that video data begins on a fresh page.
    ok = ok && writePages(file.get(), stream, true);

    const int frameWidth = (width + 15) & ~15;
    const int frameHeight = (height + 15) & ~15;
    std::vector<unsigned char> luma(static_cast<std::size_t>(frameWidth) * frameHeight);
    // 4:2:0 halves both chroma dimensions: a 64x64 frame has 4096 luma and 1024 chroma samples.
    // The value 128 is neutral, leaving luma alone to set the grey.
    std::vector<unsigned char> chroma(luma.size() / 4, 128);
    th_ycbcr_buffer planes;
    planes[0] = {frameWidth, frameHeight, frameWidth, luma.data()};
    planes[1] = {frameWidth / 2, frameHeight / 2, frameWidth / 2, chroma.data()};
    planes[2] = planes[1];
    for (std::size_t frame = 0; ok && frame < levels.size(); ++frame) {
        std::fill(luma.begin(), luma.end(), levels[frame]);
        ok = th_encode_ycbcr_in(encoder, planes) == 0;
        // Lets the encoder mark the end of the stream on the final packet: with four levels, last
        // becomes 1 at frame 3.
        const int last = frame + 1 == levels.size() ? 1 : 0;
        while (ok && th_encode_packetout(encoder, last, &packet) > 0)
            ogg_stream_packetin(&stream, &packet);
        ok = ok && writePages(file.get(), stream, false);
    }
    ok = ok && writePages(file.get(), stream, true);

    th_comment_clear(&comment);
    ogg_stream_clear(&stream);
    th_encode_free(encoder);
    return ok;
}

} // namespace testsupport
