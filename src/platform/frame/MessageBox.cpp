#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/frame/MessageBox.h"
#include "platform/frame/WrapText.h"
#include "platform/system/Runtime.h"
#include "platform/video/Renderer.h"

namespace platform
{

namespace
{

// The system's message box draws each line whole, as wide as its text: lines are kept to the width of
// the screen the window is on, less a margin each side, at the width a narrow character of the box's
// type takes at most, and to 100 characters, as a box is read (and placed beside its window, which on
// X11 may put a box as wide as the screen partly off it).
constexpr int kScreenMargin = 64;
constexpr int kNarrowCharacterWidth = 9;
constexpr int kFallbackScreenWidth = 1024;
constexpr int kMostColumns = 100;

int boxColumns(SDL_Window* window)
{
    const int display = window ? std::max(0, SDL_GetWindowDisplayIndex(window)) : 0;
    SDL_Rect bounds{};
    const int width = SDL_GetDisplayUsableBounds(display, &bounds) == 0 ? bounds.w : kFallbackScreenWidth;
    return std::min(kMostColumns, (width - 2 * kScreenMargin) / kNarrowCharacterWidth);
}

} // namespace

int MessageBoxA(void*, std::string_view text, std::string_view caption, unsigned int)
{
    if (IsHeadless()) {
        std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(caption.size()), caption.data(),
                     static_cast<int>(text.size()), text.data());
        return 1;
    }
    const std::string title{caption};
    SDL_Window* window = internal::activeRenderer().window();
    const std::string message = WrapText(text, boxColumns(window));
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), window) == 0
               ? 1
               : 0;
}

} // namespace platform
