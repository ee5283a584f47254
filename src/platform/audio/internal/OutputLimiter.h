#pragma once

#include <cstdint>
#include <vector>

namespace platform
{

// A look-ahead peak limiter for the master output, so that a loud song under the drums and the shot
// sound never clips. The mix is delayed by a couple of milliseconds; the gain that a coming peak needs is
// held over that look-ahead and smoothed by a moving average of the same length, so it has reached its
// value when the peak comes out (no sample above the threshold, and at most 1/lookAhead of gain change per
// sample, which does not click), then recovers exponentially. One gain serves both channels, so the
// stereo image holds. While nothing reaches the threshold the gain is exactly 1 and the samples come out
// bit for bit as they went in, only later.
class OutputLimiter
{
  public:
    // Sizes every buffer for the rate (the only allocation) and starts from silence at gain 1.
    void configure(int rate);
    // Limits `frames` interleaved stereo frames in place.
    void process(float* samples, int frames);
    // How many frames later a sample comes out than it went in.
    int delayFrames() const { return lookAhead_ - 1; }

  private:
    struct HeldGain {
        std::int64_t frame;
        float gain;
    };

    // The smallest gain needed by the last lookAhead_ frames, this one included.
    float holdNeeded(float needed);
    // Their moving average over the last lookAhead_ frames.
    double averageHeld(float held);

    int lookAhead_ = 2;
    double releaseCoefficient_ = 0.0;
    std::int64_t frame_ = 0;
    // Frames on their way out, a ring of delayFrames() stereo frames.
    std::vector<float> delay_;
    std::size_t delayAt_ = 0;
    // The sliding minimum: increasing gains from oldest to newest, a ring of at most lookAhead_ entries.
    std::vector<HeldGain> minima_;
    std::size_t minimaFirst_ = 0;
    std::size_t minimaCount_ = 0;
    // The moving average, kept as a sum of reductions (1 - held gain) so that it returns to exactly 0.
    std::vector<float> reductions_;
    std::size_t reductionAt_ = 0;
    double reductionSum_ = 0.0;
    int reducedFrames_ = 0;
    double gain_ = 1.0;
};

} // namespace platform
