#include "platform/audio/LoudnessGain.h"

#include <algorithm>
#include <cmath>

namespace platform
{

float LoudnessGain(double loudnessLufs, double peak, std::optional<double> targetLufs)
{
    if (!targetLufs || !std::isfinite(loudnessLufs) || !std::isfinite(*targetLufs))
        return 1.0f;
    const double wanted = std::pow(10.0, (*targetLufs - loudnessLufs) / 20.0);
    // Headroom above the peak; none when the peak is unknown or already at or past full scale.
    const double headroom = peak > 0.0 && std::isfinite(peak) ? std::max(1.0, 1.0 / peak) : 1.0;
    const float gain = static_cast<float>(std::min(wanted, headroom));
    // Rounding to float may land a hair above the headroom.
    return gain > 1.0f && gain * peak > 1.0 ? std::nextafter(gain, 0.0f) : gain;
}

} // namespace platform
