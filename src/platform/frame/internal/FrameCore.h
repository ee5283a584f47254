#pragma once

#include <string>

// Seams inside the frame core: the window set-up given before Init and the debug log drawn by ScreenFlip.
namespace platform::internal
{

// Window set-up given before Init.
struct WindowSetup {
    std::string title;
    double scaleX = 1.0;
    double scaleY = 1.0;
    bool fullscreen = false;
};
WindowSetup& windowSetup();

// Draws the printfDx log over the frame.
void drawDebugLog();
void resetDebugLog();

} // namespace platform::internal
