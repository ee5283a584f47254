#pragma once

#include <cstdint>
#include <string>

// Seams inside the frame core: what Init, ScreenFlip and End reach in the clock, the generator,
// the debug log and the handle tables.
namespace platform::internal {

// Window set-up given before Init.
struct WindowSetup {
    std::string title;
    double scaleX = 1.0;
    double scaleY = 1.0;
};
WindowSetup& windowSetup();

// Counts ScreenFlip calls since Init.
void resetPresentedFrames();
void countPresentedFrame();

// Starts the clock at 0 ms (headless: the virtual clock).
void clockStart(bool headless);
// Headless: one frame (1/60 s) of virtual time passes.
void clockAdvanceFrame();

void seedRandom(std::uint32_t seed);

// Draws the printfDx log over the frame.
void drawDebugLog();
void resetDebugLog();

// Release every handle of their kind (End).
void releaseGraphs();
void releaseSoftImages();
void releaseMasks();

// While set, draw calls are not recorded (the platform's own overlay).
void pauseDrawRecording(bool paused);

} // namespace platform::internal
