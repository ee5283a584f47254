#include "platform/video/internal/UnmanagedWindow.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform::internal
{

namespace
{

// Whether a window manager that follows the EWMH runs on the display: it names its check window on the
// root window. A manager that predates the EWMH goes unnoticed and is treated as none.
bool windowManagerRuns(Display* display)
{
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    const int read = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                        &type, &format, &items, &after, &value);
    if (value)
        XFree(value);
    return read == Success && type == XA_WINDOW && items == 1;
}

} // namespace

bool placeIfUnmanaged(SDL_Window* window, const SDL_Rect& place)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // Wayland compositors and anything but X11 place their windows themselves.
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return false;
    Display* display = info.info.x11.display;
    if (windowManagerRuns(display))
        return false;
    XMoveResizeWindow(display, info.info.x11.window, place.x, place.y, static_cast<unsigned int>(place.w),
                      static_cast<unsigned int>(place.h));
    XFlush(display);
    return true;
}

} // namespace platform::internal
