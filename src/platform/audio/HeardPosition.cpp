#include "platform/audio/HeardPosition.h"

#include <algorithm>

namespace platform
{

std::int64_t heardPosition(std::int64_t mixerPosition, int sourceRate, int deviceRate,
                           std::int64_t delayFrames, int offsetMs)
{
    if (sourceRate <= 0 || deviceRate <= 0)
        return std::max<std::int64_t>(mixerPosition, 0);
    // Device frames become source samples at the rate the resampler steps through them.
    const std::int64_t delay = delayFrames * sourceRate / deviceRate;
    const std::int64_t offset = static_cast<std::int64_t>(offsetMs) * sourceRate / 1000;
    return std::max<std::int64_t>(mixerPosition - delay + offset, 0);
}

} // namespace platform
