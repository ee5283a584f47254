#pragma once

#include <cstdint>

// What the frame core reaches in the clock, the generator and the frame count.
namespace platform::internal
{

// Counts ScreenFlip calls since Init.
void resetPresentedFrames();
void countPresentedFrame();

// Starts the clock at 0 ms (headless: the virtual clock).
void clockStart(bool headless);
// Headless: one frame (1/60 s) of virtual time passes.
void clockAdvanceFrame();

void seedRandom(std::uint32_t seed);

} // namespace platform::internal
