/*
 * Paces frames against a sliding window of end times. The caller sleeps for the computed wait and
 * then records the new end, so a late frame is made up by shorter waits after it.
 */
#include "app/FramePacing.h"

#include <cmath>

namespace framePacing
{

int waitMilliseconds(const std::deque<int>& frameTimes, int nowMs)
{
    // With two ends remembered and the oldest at 1000, due is 1033; at 1030 the wait is 3.
    if (frameTimes.empty())
        return 0;
    // n sixtieths of a second, in single precision and truncated, as the pacing has always counted them.
    int due = frameTimes.front() + static_cast<int>(static_cast<float>(frameTimes.size()) * 16.666666f);
    int wait = due - nowMs;
    return wait < 1 ? 0 : wait;
}

void rememberFrameEnd(std::deque<int>& frameTimes, int endMs)
{
    frameTimes.push_back(endMs);
    if (frameTimes.size() > kMaxFrameTimes)
        frameTimes.pop_front();
}

float measuredFps(const std::deque<int>& frameTimes, float previousFps)
{
    if (frameTimes.size() < kMaxFrameTimes)
        return previousFps;
    // 120 end times enclose 119 frames, hence the minus one: a span of 1983 ms gives 60.0.
    float meanFrame = static_cast<float>(frameTimes.back() - frameTimes.front()) /
                      static_cast<float>(frameTimes.size() - 1);
    if (meanFrame == 0.0f)
        return previousFps;
    return std::trunc(10.0f * (1000.0f / meanFrame) + 0.5f) * 0.1f;
}

} // namespace framePacing
