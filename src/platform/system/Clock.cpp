#include <SDL.h>

#include "platform/system/System.h"
#include "platform/system/SystemService.h"

namespace platform
{

namespace
{

struct Clock {
    bool headless = false;
    Uint64 startTicks = 0;
    // Headless: frames of virtual time since Init; milliseconds are derived from it so that no
    // rounding accumulates (frame n is at trunc(n * 1000 / 60) ms).
    long long frames = 0;
};

Clock clock;

} // namespace

void internal::clockStart(bool headless)
{
    clock.headless = headless;
    clock.startTicks = SDL_GetTicks64();
    clock.frames = 0;
}

void internal::clockAdvanceFrame()
{
    ++clock.frames;
}

int GetNowCount()
{
    if (clock.headless)
        return static_cast<int>(clock.frames * 1000 / 60);
    return static_cast<int>(SDL_GetTicks64() - clock.startTicks);
}

int Sleep(int milliseconds)
{
    if (!clock.headless && milliseconds > 0)
        SDL_Delay(static_cast<Uint32>(milliseconds));
    return 0;
}

} // namespace platform
