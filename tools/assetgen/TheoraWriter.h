#pragma once

#include <ogg/ogg.h>
#include <theora/theoraenc.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace assetgen
{

// Encodes ARGB frames into an Ogg Theora file at a fixed frame rate and quality (0..63); width and
// height are multiples of 16.
class TheoraWriter
{
  public:
    TheoraWriter(const std::string& path, int width, int height, int fps, int quality);
    ~TheoraWriter();
    TheoraWriter(const TheoraWriter&) = delete;
    TheoraWriter& operator=(const TheoraWriter&) = delete;

    bool ok() const { return good; }
    // Adds one opaque frame (cairo ARGB32 rows of stride bytes); the last frame is flagged as such.
    bool addFrame(const std::uint8_t* argb, int stride, bool last);

  private:
    bool writePages(bool flush);
    void toYCbCr(const std::uint8_t* argb, int stride);

    std::FILE* file = nullptr;
    th_enc_ctx* encoder = nullptr;
    ogg_stream_state stream{};
    int width;
    int height;
    bool good = false;
    std::vector<std::uint8_t> luma;
    std::vector<std::uint8_t> blue;
    std::vector<std::uint8_t> red;
};

} // namespace assetgen
