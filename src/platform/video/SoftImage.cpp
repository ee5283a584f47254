/*
 * Keeps decoded RGBA pictures in memory behind integer handles, so that their size and single
 * pixels can be read. The table owns the surfaces from loading until a handle is deleted or all
 * are released together. Failed loads and unknown handles answer -1.
 */
#include "platform/system/HandleTable.h"
#include "platform/video/Graphics.h"
#include "platform/video/VideoService.h"
#include "platform/video/internal/PictureFile.h"

namespace platform
{

namespace
{

internal::HandleTable<internal::SurfacePtr>& softImages()
{
    static internal::HandleTable<internal::SurfacePtr> table{HandleKind::softImage};
    return table;
}

// The surface is borrowed from the table, so the pointer must not be kept past the handle's
// release.
SDL_Surface* softImage(int handle)
{
    internal::SurfacePtr* surface = softImages().find(handle);
    return surface ? surface->get() : nullptr;
}

} // namespace

void internal::releaseSoftImages()
{
    softImages().clear();
}

int LoadSoftImage(std::string_view path)
{
    // A soft image is read for a picture's outline, and the same picture is loaded as a graph right after.
    internal::SurfacePtr surface = internal::loadRgbaPicture(path, true);
    return surface ? softImages().add(std::move(surface)) : -1;
}

int GetSoftImageSize(int handle, int* width, int* height)
{
    SDL_Surface* surface = softImage(handle);
    if (!surface)
        return -1;
    if (width)
        *width = surface->w;
    if (height)
        *height = surface->h;
    return 0;
}

int GetPixelSoftImage(int handle, int x, int y, int* red, int* green, int* blue, int* alpha)
{
    SDL_Surface* surface = softImage(handle);
    if (!surface || x < 0 || y < 0 || x >= surface->w || y >= surface->h)
        return -1;
    // Rows are reached by pitch, in bytes, because SDL may pad them. With a pitch of 40, pixel (3,
    // 2) starts at byte 2 * 40 + 3 * 4 = 92.
    const Uint8* pixel = static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
    if (red)
        *red = pixel[0];
    if (green)
        *green = pixel[1];
    if (blue)
        *blue = pixel[2];
    if (alpha)
        *alpha = pixel[3];
    return 0;
}

int DeleteSoftImage(int handle)
{
    return softImages().release(handle) ? 0 : -1;
}

} // namespace platform
