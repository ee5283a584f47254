#pragma once

// The timer, random numbers and colours.
namespace platform
{

// Milliseconds since Init (headless: the virtual clock, one frame per ScreenFlip).
int GetNowCount();
// Waits the given milliseconds (headless: returns at once).
int Sleep(int milliseconds);

// Uniform over 0..max inclusive, from one seedable generator.
int GetRand(int max);
void SRand(unsigned int seed);

// Where the generator behind GetRand stands: the seed it last took and the raw draws made since. Two
// generators with the same seed and the same number of draws give the same numbers from then on.
struct RandState {
    unsigned int seed = 0;
    unsigned long long draws = 0;
};
RandState GetRandState();
// Moves the generator on as far as this many raw draws would (draws counts them), without making them.
void SkipRand(unsigned long long draws);

unsigned int GetColor(int red, int green, int blue);

} // namespace platform
