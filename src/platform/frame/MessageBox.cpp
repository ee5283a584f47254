/*
 * Shows a modal SDL box over the game window, or headless prints the text; 1 means shown or
 * printed, 0 that SDL failed.
 */
#include <SDL.h>

#include <cstdio>
#include <string>

#include "platform/frame/MessageBox.h"
#include "platform/system/Runtime.h"
#include "platform/video/Renderer.h"

namespace platform
{

int MessageBoxA(void*, std::string_view text, std::string_view caption, unsigned int)
{
    if (IsHeadless()) {
        std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(caption.size()), caption.data(),
                     static_cast<int>(text.size()), text.data());
        return 1;
    }
    // SDL takes null-terminated strings, which a string_view does not promise, hence the copies.
    const std::string title{caption};
    const std::string message{text};
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(),
                                    internal::activeRenderer().window()) == 0
               ? 1
               : 0;
}

} // namespace platform
