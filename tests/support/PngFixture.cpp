/*
 * Writes white PNGs with a chosen alpha per pixel through an SDL surface, and keeps a temporary
 * folder for a test's lifetime.
 */
#include "support/PngFixture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdint>
#include <cstdlib>
#include <string>

bool writeAlphaPng(const std::filesystem::path& path, int width, int height,
                   const std::function<int(int x, int y)>& alphaAt)
{
    std::filesystem::create_directories(path.parent_path());
    // RGBA32 names a byte order, not a packed word, so the byte writes below hold on either
    // endianness.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr)
        return false;
    for (int y = 0; y < height; ++y) {
        // Rows are stepped by pitch, which may exceed width * 4.
        auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
        for (int x = 0; x < width; ++x) {
            row[x * 4 + 0] = 255;
            row[x * 4 + 1] = 255;
            row[x * 4 + 2] = 255;
            row[x * 4 + 3] = static_cast<std::uint8_t>(alphaAt(x, y));
        }
    }
    const bool written = IMG_SavePNG(surface, path.string().c_str()) == 0;
    SDL_FreeSurface(surface);
    return written;
}

TempFolder::TempFolder()
{
    // mkdtemp overwrites the six X's in place, so pattern then holds the real name. On failure
    // root stays empty and the destructor removes nothing.
    std::string pattern = (std::filesystem::temp_directory_path() / "ferionda-test-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr)
        root = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code error;
    if (!root.empty())
        std::filesystem::remove_all(root, error);
}
