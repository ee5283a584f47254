#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// A video file read back with FFmpeg's libraries, for the export's tests.
namespace testsupport
{

struct DecodedVideo {
    // Empty when the file could not be read; otherwise what went wrong stays empty.
    std::string error;
    std::string videoCodec;
    std::string soundCodec;
    int width = 0;
    int height = 0;
    // The video stream's frames a second as it states them.
    double frameRate = 0.0;
    // Every frame decoded, and the start of each stream in seconds.
    int frameCount = 0;
    double videoStart = -1.0;
    double soundStart = -1.0;
    // The frames asked for, numbered from 0, as 0x00RRGGBB pixels.
    std::vector<std::vector<std::uint32_t>> frames;
    // Sound frames decoded (one per sample of each channel), and the samples themselves, interleaved, when
    // the codec gives 16-bit ones.
    std::int64_t soundFrames = 0;
    std::vector<std::int16_t> samples;
};

// Decodes every frame of the file at path, keeping the pictures of the frames in keep. Not decoding pictures,
// the video stream's frames are counted from its packets and not decoded (keep then goes unused).
DecodedVideo decodeVideo(const std::string& path, const std::set<int>& keep, bool decodePictures = true);

} // namespace testsupport
