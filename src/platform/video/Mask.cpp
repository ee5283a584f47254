/*
 * Loads mask pictures and controls the single mask screen that limits drawing. LoadMask turns a
 * picture's alpha into one open or closed byte per pixel, and DrawMask copies those bytes into the
 * screen. The renderer's mask pointer tells whether a mask is in use, so CreateMaskScreen must
 * come before DrawMask.
 */
#include "platform/video/Mask.h"

#include "platform/system/HandleTable.h"
#include "platform/video/Renderer.h"
#include "platform/video/VideoService.h"
#include "platform/video/internal/MaskScreen.h"
#include "platform/video/internal/PictureFile.h"

namespace platform
{

namespace
{

// A pixel with at least this alpha closes the mask screen.
constexpr Uint8 kClosedAlpha = 128;

internal::HandleTable<internal::MaskPicture>& maskPictures()
{
    static internal::HandleTable<internal::MaskPicture> table{HandleKind::mask};
    return table;
}

internal::MaskScreen& maskScreen()
{
    static internal::MaskScreen screen;
    return screen;
}

} // namespace

void internal::releaseMasks()
{
    maskPictures().clear();
    // The renderer is detached as well, so drawing is unrestricted afterwards.
    activeRenderer().setMaskScreen(nullptr);
}

int LoadMask(std::string_view path)
{
    internal::SurfacePtr surface = internal::loadRgbaPicture(path);
    if (!surface)
        return -1;
    internal::MaskPicture picture;
    picture.width = surface->w;
    picture.height = surface->h;
    picture.closed.resize(static_cast<std::size_t>(picture.width) * picture.height);
    // Alpha 127 gives 0, open, and 128 gives 1, closed. MaskScreen searches for exactly these two
    // values, so no others may be stored.
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.closed[static_cast<std::size_t>(y) * picture.width + x] =
                internal::alphaAt(*surface, x, y) >= kClosedAlpha ? 1 : 0;
    return maskPictures().add(std::move(picture));
}

int DeleteMask(int mask)
{
    return maskPictures().release(mask) ? 0 : -1;
}

int CreateMaskScreen()
{
    // The screen object is reused, so it is reset to fully open before being attached; otherwise
    // the previous mask would show through.
    maskScreen().reset();
    internal::activeRenderer().setMaskScreen(&maskScreen());
    return 0;
}

int DrawMask(int x, int y, int mask, int transMode)
{
    internal::recordDraw(
        "DrawMask", {static_cast<double>(x), static_cast<double>(y), static_cast<double>(transMode)}, mask);
    // An unknown mask, another mode or no attached mask screen fails without changing the screen,
    // though the call has been logged.
    const internal::MaskPicture* picture = maskPictures().find(mask);
    // Only the mode that writes the mask data unchanged is supported.
    if (!picture || transMode != DX_MASKTRANS_NONE || !internal::activeRenderer().maskScreen())
        return -1;
    maskScreen().write(x, y, *picture);
    return 0;
}

int DeleteMaskScreen()
{
    // Detaches the screen but leaves its contents, which the next CreateMaskScreen clears.
    internal::activeRenderer().setMaskScreen(nullptr);
    return 0;
}

} // namespace platform
