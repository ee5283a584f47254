// A build without FFmpeg's libraries (the Windows release): no video file can be written.
#include "platform/videofile/VideoFile.h"

namespace platform
{

struct VideoFile::Encoding {
};

bool VideoFilesAvailable()
{
    return false;
}

VideoFile::VideoFile() = default;

VideoFile::~VideoFile() = default;

bool VideoFile::open(const std::string&, const VideoFormat&, std::string* error)
{
    *error = "video export is not in this build (it was built without FFmpeg's libraries)";
    return false;
}

std::vector<std::uint32_t>& VideoFile::nextPicture()
{
    static std::vector<std::uint32_t> none;
    return none;
}

bool VideoFile::addFrame(std::span<const std::int16_t>)
{
    return false;
}

void VideoFile::abandon() {}

bool VideoFile::finish(std::string* error)
{
    *error = "video export is not in this build";
    return false;
}

} // namespace platform
