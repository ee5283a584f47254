#include "platform/internal/PictureFile.h"

#include <SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Files.h"

namespace platform::internal {

namespace {

// Which file a decoded picture came from, as far as telling a changed file apart goes.
struct FileStamp {
    std::string path;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type written{};

    bool operator==(const FileStamp&) const = default;
};

std::optional<FileStamp> stampOf(const std::string& path)
{
    std::error_code error;
    FileStamp stamp{path, std::filesystem::file_size(path, error), {}};
    if (error)
        return std::nullopt;
    stamp.written = std::filesystem::last_write_time(path, error);
    if (error)
        return std::nullopt;
    return stamp;
}

// The last picture decoded, kept for one more read of the same unchanged file: every registry picture is
// read as a soft image (for its outline) and then at once as a graph, and decoding is most of the cost of
// start-up. The second read takes it, so at most one decoded picture is ever held.
struct LastDecode {
    FileStamp stamp;
    SurfacePtr surface;
};

LastDecode& lastDecode()
{
    static LastDecode last;
    return last;
}

SurfacePtr decode(const std::string& resolved)
{
    SurfacePtr loaded{IMG_Load(resolved.c_str())};
    if (!loaded)
        return nullptr;
    return SurfacePtr{SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0)};
}

} // namespace

SurfacePtr loadRgbaPicture(std::string_view path)
{
    const std::string resolved = ResolvePath(path);
    const std::optional<FileStamp> stamp = stampOf(resolved);
    LastDecode& last = lastDecode();
    if (stamp && last.surface && last.stamp == *stamp) {
        last.stamp = {};
        return std::move(last.surface);
    }
    SurfacePtr surface = decode(resolved);
    if (surface && stamp) {
        last.stamp = *stamp;
        last.surface = SurfacePtr{SDL_DuplicateSurface(surface.get())};
    }
    return surface;
}

} // namespace platform::internal
