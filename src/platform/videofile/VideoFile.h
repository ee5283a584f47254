#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Video files of the game's own pictures and sound, made with FFmpeg's libraries: WebM (VP9 and Opus),
// MP4 (H.264 and AAC) or Matroska (lossless FFV1 in RGB and FLAC), by the file name's extension.
namespace platform
{

// How much time and room a lossy file may take; a Matroska file is lossless whichever is chosen.
enum class VideoQuality { fast, standard, fine };

struct VideoFormat {
    // The picture's size in the file; the game's 1280 x 960 pictures are scaled to it.
    int width = 1280;
    int height = 960;
    VideoQuality quality = VideoQuality::standard;
};

// Whether this build can write video files at all (a build without FFmpeg's libraries cannot).
bool VideoFilesAvailable();
// Whether the file name ends in .webm, .mp4 or .mkv (in any case).
bool IsVideoFileName(std::string_view path);

// One video file being written: 60 frames a second, each of a 1280 x 960 picture and 800 sound frames of
// 16-bit stereo at 48 kHz. Frames are encoded on a thread of the file's own while the caller draws the
// next ones, and the file is written beside its name as a hidden temporary that takes the name only when
// finish succeeds; a file never finished is removed, whatever stopped it.
class VideoFile
{
  public:
    static constexpr int kPictureWidth = 1280;
    static constexpr int kPictureHeight = 960;
    static constexpr int kFrameRate = 60;
    static constexpr int kSampleRate = 48000;

    VideoFile();
    // Stops the encoding and removes the file when it was not finished.
    ~VideoFile();
    VideoFile(const VideoFile&) = delete;
    VideoFile& operator=(const VideoFile&) = delete;

    // Starts the file at path; false with the reason in *error (no such folder, a codec missing).
    bool open(const std::string& path, const VideoFormat& format, std::string* error);
    // Where the next frame's picture goes, as 0xAARRGGBB pixels (alpha ignored); it waits while every
    // picture is still queued for the encoder.
    std::vector<std::uint32_t>& nextPicture();
    // Queues the picture filled through nextPicture with the frame's interleaved stereo samples; false once
    // writing has failed (a full disk), finish then telling why.
    bool addFrame(std::span<const std::int16_t> samples);
    // Encodes what is queued, completes the file and gives it its name; false with the reason in *error,
    // the temporary removed.
    bool finish(std::string* error);
    // Stops the encoding and removes the unfinished file.
    void abandon();

  private:
    struct Encoding;
    std::unique_ptr<Encoding> encoding_;
};

} // namespace platform
