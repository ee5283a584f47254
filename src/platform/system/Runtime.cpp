/*
 * Holds the process-wide run options and the count of presented frames; Configure replaces the
 * options whole, and CurrentRunOptions hands out a reference to that same object, which therefore
 * shows later changes.
 */
#include "platform/system/Runtime.h"

#include "platform/system/SystemService.h"

namespace platform
{

namespace
{

RunOptions& options()
{
    static RunOptions current;
    return current;
}

int presentedFrames = 0;

} // namespace

void Configure(const RunOptions& runOptions)
{
    options() = runOptions;
}

const RunOptions& CurrentRunOptions()
{
    return options();
}

bool IsHeadless()
{
    return options().headless;
}

int PresentedFrameCount()
{
    return presentedFrames;
}

void internal::resetPresentedFrames()
{
    presentedFrames = 0;
}

void internal::countPresentedFrame()
{
    ++presentedFrames;
}

} // namespace platform
