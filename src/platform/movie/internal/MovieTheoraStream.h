#pragma once

#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <cstdio>
#include <string>

namespace platform::internal
{

// The Theora stream of an Ogg file, decoded one frame at a time (other streams in the file are skipped).
class MovieTheoraStream
{
  public:
    MovieTheoraStream() = default;
    ~MovieTheoraStream();
    MovieTheoraStream(const MovieTheoraStream&) = delete;
    MovieTheoraStream& operator=(const MovieTheoraStream&) = delete;

    // Opens the file and reads the stream's headers; false when the file is missing, holds no Theora
    // stream, or its pictures are not 4:2:0 (the layout the texture takes).
    bool open(const std::string& path);
    // Back to the first frame, by reading the file again from its start.
    bool rewind();
    // Decodes the next frame; false at the end of the stream. A damaged frame repeats the previous picture.
    bool decodeNext();
    // The picture of the last frame decoded (the whole coded frame; info() gives the visible region).
    bool picture(th_ycbcr_buffer planes);
    const th_info& info() const { return info_; }

  private:
    void close();
    bool readPage(ogg_page* page);
    bool nextPacket(ogg_packet* packet);
    bool readHeaders();

    std::string path_;
    std::FILE* file_ = nullptr;
    ogg_sync_state sync_{};
    ogg_stream_state stream_{};
    bool syncReady_ = false;
    bool streamReady_ = false;
    th_info info_{};
    th_comment comment_{};
    th_setup_info* setup_ = nullptr;
    th_dec_ctx* decoder_ = nullptr;
    // The first picture packet, read while looking for the end of the headers.
    ogg_packet pending_{};
    bool hasPending_ = false;
};

} // namespace platform::internal
