#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/videofile/VideoFile.h"

namespace platform::internal
{

// The options of one codec, as FFmpeg's names and values.
using CodecOptions = std::vector<std::pair<const char*, const char*>>;

// What a file of one kind is made of, at one quality.
struct CodecChoice {
    // FFmpeg's name of the container's muxer.
    const char* muxer;
    const char* videoCodec;
    // FFmpeg's name of the pixel format the video codec is given.
    const char* pixelFormat;
    CodecOptions videoOptions;
    const char* soundCodec;
    // Bits a second of the sound; 0 for a lossless codec.
    long soundBitRate;
};

// The codecs for a file named path (by its extension, in any case) at quality; nullopt for a name that is
// not a video file's.
std::optional<CodecChoice> CodecsFor(std::string_view path, VideoQuality quality);

} // namespace platform::internal
