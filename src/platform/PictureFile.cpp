#include "platform/internal/PictureFile.h"

#include <SDL_image.h>

#include <string>

#include "platform/Files.h"

namespace platform::internal {

SurfacePtr loadRgbaPicture(std::string_view path)
{
    const std::string resolved = ResolvePath(path);
    SurfacePtr loaded{IMG_Load(resolved.c_str())};
    if (!loaded)
        return nullptr;
    return SurfacePtr{SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0)};
}

} // namespace platform::internal
