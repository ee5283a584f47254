/*
 * Pulls Theora pictures out of an Ogg file in three layers: readPage feeds file chunks to the sync
 * state until a page is whole, nextPacket feeds pages to the chosen stream until a packet is
 * whole, and decodeNext hands one packet to the decoder. open must succeed first, as it picks the
 * stream, reads the headers and creates the decoder.
 */
#include "platform/movie/internal/MovieTheoraStream.h"

namespace platform::internal
{

namespace
{

constexpr long kReadChunk = 16384;

} // namespace

MovieTheoraStream::~MovieTheoraStream()
{
    close();
}

bool MovieTheoraStream::open(const std::string& path)
{
    close();
    path_ = path;
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_)
        return false;
    ogg_sync_init(&sync_);
    syncReady_ = true;
    th_info_init(&info_);
    th_comment_init(&comment_);
    if (readHeaders() && info_.pixel_fmt == TH_PF_420)
        decoder_ = th_decode_alloc(&info_, setup_);
    if (decoder_)
        return true;
    close();
    return false;
}

bool MovieTheoraStream::rewind()
{
    const std::string path = path_;
    return open(path);
}

// Also runs after an open that failed halfway: the flags and null pointers tell which parts exist,
// and resetting them lets it run again.
void MovieTheoraStream::close()
{
    if (decoder_)
        th_decode_free(decoder_);
    decoder_ = nullptr;
    if (setup_)
        th_setup_free(setup_);
    setup_ = nullptr;
    th_comment_clear(&comment_);
    th_info_clear(&info_);
    if (streamReady_)
        ogg_stream_clear(&stream_);
    streamReady_ = false;
    if (syncReady_)
        ogg_sync_clear(&sync_);
    syncReady_ = false;
    if (file_)
        std::fclose(file_);
    file_ = nullptr;
    hasPending_ = false;
}

bool MovieTheoraStream::readPage(ogg_page* page)
{
    // Anything but 1 means no whole page yet, so more bytes are read. A read of 0 bytes ends the
    // search, at the end of the file or on a read error.
    while (ogg_sync_pageout(&sync_, page) != 1) {
        char* buffer = ogg_sync_buffer(&sync_, kReadChunk);
        const std::size_t read = buffer ? std::fread(buffer, 1, kReadChunk, file_) : 0;
        if (read == 0)
            return false;
        ogg_sync_wrote(&sync_, static_cast<long>(read));
    }
    return true;
}

bool MovieTheoraStream::nextPacket(ogg_packet* packet)
{
    // A gap in the stream (-1) is skipped: the next packet after it is taken.
    while (ogg_stream_packetout(&stream_, packet) != 1) {
        ogg_page page;
        if (!readPage(&page))
            return false;
        // The stream refuses pages with another serial number, which is how other streams get
        // skipped.
        ogg_stream_pagein(&stream_, &page);
    }
    return true;
}

bool MovieTheoraStream::readHeaders()
{
    // The first pages start the file's streams; the one whose first packet is a Theora header is ours.
    ogg_page page;
    ogg_packet packet;
    while (!streamReady_) {
        // Starting pages come before all others, so the first page of another kind means there is
        // no Theora stream.
        if (!readPage(&page) || !ogg_page_bos(&page))
            return false;
        ogg_stream_state candidate;
        ogg_stream_init(&candidate, ogg_page_serialno(&page));
        ogg_stream_pagein(&candidate, &page);
        if (ogg_stream_packetout(&candidate, &packet) == 1 &&
            th_decode_headerin(&info_, &comment_, &setup_, &packet) > 0) {
            // The copy takes over the candidate's buffers; clearing the candidate here as well
            // would free them under stream_.
            stream_ = candidate;
            streamReady_ = true;
        } else {
            ogg_stream_clear(&candidate);
        }
    }
    // The remaining headers follow; the first packet that is not a header is the first picture.
    while (nextPacket(&packet)) {
        const int result = th_decode_headerin(&info_, &comment_, &setup_, &packet);
        if (result == 0) {
            // Only the packet's structure is copied. Its bytes stay in stream_'s buffer, so
            // decodeNext must use it before it asks for another packet.
            pending_ = packet;
            hasPending_ = true;
            return setup_ != nullptr;
        }
        if (result < 0)
            return false;
    }
    return false;
}

bool MovieTheoraStream::decodeNext()
{
    ogg_packet packet;
    if (hasPending_) {
        packet = pending_;
        hasPending_ = false;
    } else if (!decoder_ || !nextPacket(&packet)) {
        return false;
    }
    ogg_int64_t granule = 0;
    // The result is not checked: a packet that fails to decode still counts as a frame.
    th_decode_packetin(decoder_, &packet, &granule);
    return true;
}

bool MovieTheoraStream::picture(th_ycbcr_buffer planes)
{
    return decoder_ && th_decode_ycbcr_out(decoder_, planes) == 0;
}

} // namespace platform::internal
