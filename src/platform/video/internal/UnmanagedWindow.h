#pragma once

#include <SDL.h>

// A window no window manager looks after: on a bare X server (a kiosk's session that starts the game alone)
// asking SDL for desktop fullscreen changes only SDL's idea of the window, not the window on the screen,
// which keeps its old size and place while the picture is laid out for the whole display. There the game
// moves and sizes the window itself.
namespace platform::internal
{

// Where an unmanaged window goes: the whole display when fullscreen, otherwise the windowed size centred
// on the display.
SDL_Rect unmanagedWindowPlace(bool fullscreen, const SDL_Rect& display, int windowedWidth,
                              int windowedHeight);

// Moves and sizes the window on the screen to place when no window manager does it (whatever SDL takes
// its fullscreen state for); false, leaving it alone, when one does or the system has none to miss.
bool placeIfUnmanaged(SDL_Window* window, const SDL_Rect& place);

} // namespace platform::internal
