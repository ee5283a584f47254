#pragma once

#include <SDL.h>

// The input service's face to the frame core.
namespace platform::internal
{

bool inputInit(bool headless);
void inputShutdown();
void inputHandleEvent(const SDL_Event& event);
// Called once per presented frame with the number of the loop iteration about to run (headless script).
void inputBeginFrame(int frameNumber);

} // namespace platform::internal
