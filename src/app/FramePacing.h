#pragma once

#include <deque>

// The arithmetic of the frame pacing and of the measured frame rate, kept apart from the clock so that
// it can be checked against made-up times.
namespace framePacing
{

// At most this many frame end times are remembered.
constexpr std::size_t kMaxFrameTimes = 120;
// The rate is measured every this many frames.
constexpr int kMeasureInterval = 60;

// Milliseconds to sleep so that this frame ends n sixtieths of a second after the oldest remembered end
// (n = the number remembered); 0 when nothing is remembered or the time is already past.
int waitMilliseconds(const std::deque<int>& frameTimes, int nowMs);

// Remembers a frame's end time, forgetting the oldest beyond kMaxFrameTimes.
void rememberFrameEnd(std::deque<int>& frameTimes, int endMs);

// The frame rate over the remembered frames, rounded to one decimal; the previous rate while fewer than
// kMaxFrameTimes are remembered or all of them carry the same millisecond.
float measuredFps(const std::deque<int>& frameTimes, float previousFps);

} // namespace framePacing
