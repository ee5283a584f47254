#pragma once

#include <SDL.h>

#include <memory>
#include <string_view>

// Reading picture files (PNG and whatever else SDL_image knows) as RGBA surfaces.
namespace platform::internal
{

struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The file at a game-relative path as 32-bit RGBA (bytes R, G, B, A); null when missing or unreadable.
// keepForNextRead: the same file is read again at once, so a copy is kept for that read instead of decoding
// the file twice.
SurfacePtr loadRgbaPicture(std::string_view path, bool keepForNextRead = false);

// The alpha byte of pixel (x, y) of an RGBA surface.
inline Uint8 alphaAt(const SDL_Surface& surface, int x, int y)
{
    return static_cast<const Uint8*>(surface.pixels)[y * surface.pitch + x * 4 + 3];
}

} // namespace platform::internal
