#include "platform/audio/internal/OutputLimiter.h"

#include <algorithm>
#include <cmath>

namespace platform
{

namespace
{

// -0.2 dBFS: a tenth of a decibel under the -0.1 dBFS the output must stay at, so no rounding in the gain
// or in a later conversion to 16 bits can carry a sample over it.
constexpr float kThreshold = 0.97723722f;
// 2 ms of look-ahead: fast enough for a drum's attack, and little delay beside the device's buffer.
constexpr int kLookAheadPerSecond = 500;
constexpr double kReleaseSeconds = 0.05;
// Closer than this (-120 dB) the recovering gain settles on its target at once: exponential release
// alone would never give back exactly 1.
constexpr double kSettle = 1e-6;

} // namespace

void OutputLimiter::configure(int rate)
{
    lookAhead_ = std::max(2, rate / kLookAheadPerSecond);
    releaseCoefficient_ = 1.0 - std::exp(-1.0 / (kReleaseSeconds * rate));
    frame_ = 0;
    delay_.assign(static_cast<std::size_t>(delayFrames()) * 2, 0.0f);
    delayAt_ = 0;
    minima_.assign(static_cast<std::size_t>(lookAhead_), HeldGain{0, 1.0f});
    minimaFirst_ = 0;
    minimaCount_ = 0;
    reductions_.assign(static_cast<std::size_t>(lookAhead_), 0.0f);
    reductionAt_ = 0;
    reductionSum_ = 0.0;
    reducedFrames_ = 0;
    gain_ = 1.0;
}

float OutputLimiter::holdNeeded(float needed)
{
    const std::size_t capacity = minima_.size();
    while (minimaCount_ > 0 && minima_[(minimaFirst_ + minimaCount_ - 1) % capacity].gain >= needed)
        --minimaCount_;
    if (minimaCount_ > 0 && minima_[minimaFirst_].frame <= frame_ - lookAhead_) {
        minimaFirst_ = (minimaFirst_ + 1) % capacity;
        --minimaCount_;
    }
    minima_[(minimaFirst_ + minimaCount_) % capacity] = HeldGain{frame_, needed};
    ++minimaCount_;
    return minima_[minimaFirst_].gain;
}

double OutputLimiter::averageHeld(float held)
{
    const float reduction = 1.0f - held;
    const float leaving = reductions_[reductionAt_];
    reductions_[reductionAt_] = reduction;
    reductionAt_ = (reductionAt_ + 1) % reductions_.size();
    reducedFrames_ += (reduction > 0.0f) - (leaving > 0.0f);
    reductionSum_ = reducedFrames_ == 0 ? 0.0 : reductionSum_ + reduction - leaving;
    return std::min(1.0, 1.0 - reductionSum_ / lookAhead_);
}

void OutputLimiter::process(float* samples, int frames)
{
    for (int f = 0; f < frames; ++f, ++frame_) {
        float* frame = samples + static_cast<std::ptrdiff_t>(f) * 2;
        const float level = std::max(std::abs(frame[0]), std::abs(frame[1]));
        const float needed = level > kThreshold ? kThreshold / level : 1.0f;
        const double target = averageHeld(holdNeeded(needed));
        if (target <= gain_) {
            gain_ = target;
        } else {
            gain_ += (target - gain_) * releaseCoefficient_;
            if (target - gain_ < kSettle)
                gain_ = target;
        }
        const float gain = static_cast<float>(gain_);
        float* delayed = delay_.data() + delayAt_ * 2;
        const float left = delayed[0];
        const float right = delayed[1];
        delayed[0] = frame[0];
        delayed[1] = frame[1];
        delayAt_ = (delayAt_ + 1) % (delay_.size() / 2);
        frame[0] = left * gain;
        frame[1] = right * gain;
    }
}

} // namespace platform
