/*
 * Works out a window's rectangle on its display: the whole display for fullscreen, otherwise the
 * windowed size centred on it.
 */
#include "platform/video/internal/UnmanagedWindow.h"

namespace platform::internal
{

SDL_Rect unmanagedWindowPlace(bool fullscreen, const SDL_Rect& display, int windowedWidth, int windowedHeight)
{
    if (fullscreen)
        return display;
    return {display.x + (display.w - windowedWidth) / 2, display.y + (display.h - windowedHeight) / 2,
            windowedWidth, windowedHeight};
}

} // namespace platform::internal
