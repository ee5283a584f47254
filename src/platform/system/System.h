#pragma once

// The timer, random numbers and colours.
namespace platform {

// Milliseconds since Init (headless: the virtual clock, one frame per ScreenFlip).
int GetNowCount();
// Waits the given milliseconds (headless: returns at once).
int Sleep(int milliseconds);

// Uniform over 0..max inclusive, from one seedable generator.
int GetRand(int max);
void SRand(unsigned int seed);

unsigned int GetColor(int red, int green, int blue);

} // namespace platform
