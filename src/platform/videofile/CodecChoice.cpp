#include "platform/videofile/internal/CodecChoice.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace platform::internal
{

namespace
{

bool endsWith(std::string_view path, std::string_view ending)
{
    if (path.size() < ending.size())
        return false;
    return std::equal(
        ending.begin(), ending.end(), path.end() - static_cast<long>(ending.size()),
        [](char want, char have) { return want == std::tolower(static_cast<unsigned char>(have)); });
}

// VP9 in libvpx's real-time mode, which keeps up with the drawing; row-based threads and four tile
// columns let both cores work on one frame. Constant quality (crf with no bit rate) spends bits where the
// screen is busy.
CodecChoice webm(VideoQuality quality)
{
    const int at = static_cast<int>(quality);
    static constexpr const char* kSpeed[] = {"8", "7", "5"};
    static constexpr const char* kQuality[] = {"40", "33", "26"};
    static constexpr long kSoundBits[] = {96'000, 128'000, 192'000};
    return {"webm",
            "libvpx-vp9",
            "yuv420p",
            {{"deadline", "realtime"},
             {"cpu-used", kSpeed[at]},
             {"crf", kQuality[at]},
             {"b", "0"},
             {"row-mt", "1"},
             {"tile-columns", "2"},
             {"threads", "2"},
             {"g", "240"}},
            "libopus",
            kSoundBits[at]};
}

// H.264 with x264, its speed preset and constant rate factor by the quality.
CodecChoice mp4(VideoQuality quality)
{
    const int at = static_cast<int>(quality);
    static constexpr const char* kPreset[] = {"ultrafast", "veryfast", "medium"};
    static constexpr const char* kQuality[] = {"28", "22", "18"};
    static constexpr long kSoundBits[] = {128'000, 160'000, 256'000};
    return {"mp4",     "libx264",
            "yuv420p", {{"preset", kPreset[at]}, {"crf", kQuality[at]}, {"threads", "2"}, {"g", "240"}},
            "aac",     kSoundBits[at]};
}

// FFV1 keeps every pixel in the game's own RGB order, FLAC every sample: nothing to choose.
CodecChoice mkv()
{
    return {"matroska", "ffv1",
            "bgr0",     {{"level", "3"}, {"slices", "4"}, {"slicecrc", "0"}, {"threads", "2"}},
            "flac",     0};
}

} // namespace

std::optional<CodecChoice> CodecsFor(std::string_view path, VideoQuality quality)
{
    if (endsWith(path, ".webm"))
        return webm(quality);
    if (endsWith(path, ".mp4"))
        return mp4(quality);
    if (endsWith(path, ".mkv"))
        return mkv();
    return std::nullopt;
}

} // namespace platform::internal
