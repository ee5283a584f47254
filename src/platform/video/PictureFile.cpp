#include "platform/video/internal/PictureFile.h"

#include <SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "platform/system/Files.h"
#include "platform/system/Utf8Path.h"

namespace platform::internal
{

namespace
{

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
    const std::filesystem::path file = PathFromUtf8(path);
    FileStamp stamp{path, std::filesystem::file_size(file, error), {}};
    if (error)
        return std::nullopt;
    stamp.written = std::filesystem::last_write_time(file, error);
    if (error)
        return std::nullopt;
    return stamp;
}

// A picture decoded for a read that said the same file comes next, kept for that one read: every registry
// picture is read as a soft image (for its outline) and then at once as a graph, and decoding is most of
// the cost of start-up. The next read takes or drops it, so nothing stays held beyond it.
struct LastDecode {
    FileStamp stamp;
    SurfacePtr surface;
};

LastDecode& lastDecode()
{
    static LastDecode last;
    return last;
}

// Pictures are PNG files, read by the PNG reader alone: what any other reader of the image library would
// make of a file (a damaged one, say, that looks like another format) is no picture of the game's, and the
// Windows build has no other reader to make anything of it.
SurfacePtr decode(const std::string& resolved)
{
    SDL_RWops* file = SDL_RWFromFile(resolved.c_str(), "rb");
    if (!file)
        return nullptr;
    SurfacePtr loaded{IMG_isPNG(file) ? IMG_LoadPNG_RW(file) : nullptr};
    SDL_RWclose(file);
    if (!loaded)
        return nullptr;
    return SurfacePtr{SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0)};
}

} // namespace

SurfacePtr loadRgbaPicture(std::string_view path, bool keepForNextRead)
{
    const std::string resolved = ResolvePath(path);
    const std::optional<FileStamp> stamp = stampOf(resolved);
    // A kept copy serves only the read right after the one that kept it, whatever that read is for.
    LastDecode last = std::exchange(lastDecode(), {});
    if (stamp && last.surface && last.stamp == *stamp)
        return std::move(last.surface);
    SurfacePtr surface = decode(resolved);
    if (keepForNextRead && surface && stamp)
        lastDecode() = {*stamp, SurfacePtr{SDL_DuplicateSurface(surface.get())}};
    return surface;
}

} // namespace platform::internal
