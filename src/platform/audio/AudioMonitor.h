#pragma once

#include <cstdint>
#include <span>

// What the mixer produced, for tests and tools that check what would have been heard.
namespace platform
{

// The interleaved stereo samples (-1..1) mixed by the last headless frame advance; empty before one.
std::span<const float> LastMixedSamples();
// Mixed samples (-1..1) as the 16-bit values the --write-audio file holds, rounded to nearest after the
// clamp; into has room for every sample.
void ToPcm16(std::span<const float> samples, std::span<std::int16_t> into);

// The master limiter is on unless this turns it off; off, the mix is clamped at full scale as a plain
// mixer does, so a tool can measure what the limiter changes. Set it before the sound of a run starts.
int SetOutputLimiterFlag(bool flag);
// Frames by which what is heard lags what was mixed, beside the device's own buffer: the limiter's
// look-ahead (95 frames, about 2 ms, at 48 kHz), 0 with the limiter off.
int GetOutputDelayFrames();

// True when the run was asked to write its mix to a WAV file (RunOptions::audioOutputPath) and could not;
// the reason went to standard error. Final once End has run.
bool AudioOutputFailed();

} // namespace platform
