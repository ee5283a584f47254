/*
 * Round-trips PNG files through SDL surfaces in the one pixel layout 0xAARRGGBB, and gives each
 * test a folder to keep them in. Paths cross this interface as UTF-8 strings and are converted to
 * filesystem paths inside.
 */
#include "support/PngFixtures.h"

// The platform keeps SDL's include folder to itself; SDL's own headers find each other from here.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "platform/system/Utf8Path.h"

#include <atomic>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace testsupport
{

TempFolder::TempFolder()
{
    // The process id separates test processes running side by side, and the counter separates
    // folders within one process. The atomic increment keeps names distinct across threads as
    // well.
    static std::atomic<int> counter{0};
    root_ = std::filesystem::temp_directory_path() /
            ("ferionda-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(root_);
}

TempFolder::~TempFolder()
{
    // The error_code overload reports failure without throwing a filesystem error out of the
    // destructor.
    std::error_code error;
    std::filesystem::remove_all(root_, error);
}

std::string TempFolder::path(std::string_view name) const
{
    return platform::Utf8FromPath(root_ / platform::PathFromUtf8(name));
}

bool writePng(const std::string& path, int width, int height,
              const std::function<std::uint32_t(int x, int y)>& colour)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return false;
    for (int y = 0; y < height; ++y) {
        // The pitch is in bytes, so the row is found on a byte pointer before it is viewed as
        // 32-bit pixels.
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                                     y * surface->pitch);
        for (int x = 0; x < width; ++x)
            row[x] = colour(x, y);
    }
    const bool written = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return written;
}

PngPixels readPng(const std::string& path)
{
    PngPixels result;
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded)
        return result;
    // IMG_Load returns whatever format the file has, such as palette or 24-bit, so the pixels are
    // converted before being read as 32-bit words.
    SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!surface)
        return result;
    result.width = surface->w;
    result.height = surface->h;
    result.pixels.resize(static_cast<std::size_t>(surface->w) * surface->h);
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(surface->pixels) +
                                                           y * surface->pitch);
        // Copying by row drops the padding at row ends. In a picture 3 wide, pixel (2, 1) lands at
        // index 1 * 3 + 2 = 5.
        std::copy(row, row + surface->w, result.pixels.begin() + static_cast<std::ptrdiff_t>(y) * surface->w);
    }
    SDL_FreeSurface(surface);
    return result;
}

} // namespace testsupport
