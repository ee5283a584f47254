#include "platform/video/internal/UnmanagedWindow.h"

namespace platform::internal
{

// Windows' desktop places every window itself.
bool placeIfUnmanaged(SDL_Window*, const SDL_Rect&)
{
    return false;
}

} // namespace platform::internal
