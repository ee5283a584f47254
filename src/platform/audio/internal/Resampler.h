#pragma once

#include <cstdint>

// Rate conversion from a source's rate to the device's by four-point cubic (Catmull-Rom)
// interpolation. The position advances by exactly sourceRate / deviceRate per output frame, held as a
// whole frame index plus a remainder in device-rate units, so a voice's position is always an exact
// count of source samples (60 headless frames advance a 44.1 kHz sound by exactly 44100).
namespace platform
{

// Where a voice is in its source: the next source frame to consume plus a fraction numerator over the
// device rate.
struct SourceCursor {
    std::int64_t frame = 0;
    int remainder = 0;
};

// Steps one output frame forward.
class Resampler
{
  public:
    Resampler() = default;
    Resampler(int sourceRate, int deviceRate)
        : sourceRate_(sourceRate), deviceRate_(deviceRate),
          inverseDeviceRate_(1.0f / static_cast<float>(deviceRate))
    {
    }

    // Fraction of the way from cursor.frame to the next frame, 0 <= t < 1.
    float fraction(const SourceCursor& cursor) const
    {
        return static_cast<float>(cursor.remainder) * inverseDeviceRate_;
    }

    void advance(SourceCursor& cursor) const
    {
        cursor.remainder += sourceRate_;
        while (cursor.remainder >= deviceRate_) {
            cursor.remainder -= deviceRate_;
            ++cursor.frame;
        }
    }

    // The source frame index just past the last one read when rendering `frames` output frames from cursor.
    std::int64_t lastFrameNeeded(const SourceCursor& cursor, int frames) const
    {
        const std::int64_t span =
            (static_cast<std::int64_t>(cursor.remainder) + static_cast<std::int64_t>(frames) * sourceRate_) /
            deviceRate_;
        return cursor.frame + span + 3;
    }

  private:
    int sourceRate_ = 1;
    int deviceRate_ = 1;
    float inverseDeviceRate_ = 1.0f;
};

// Catmull-Rom through p1 (t = 0) and p2 (t = 1); exact at t = 0, so an unconverted rate copies samples.
inline float cubicInterpolate(float p0, float p1, float p2, float p3, float t)
{
    const float a = -0.5f * p0 + 1.5f * p1 - 1.5f * p2 + 0.5f * p3;
    const float b = p0 - 2.5f * p1 + 2.0f * p2 - 0.5f * p3;
    const float c = -0.5f * p0 + 0.5f * p2;
    return ((a * t + b) * t + c) * t + p1;
}

// A gain that moves linearly toward its target over a few milliseconds, so starts, stops and volume
// changes never step the waveform (no clicks).
class GainRamp
{
  public:
    // rampFrames: output frames a full 0 -> 1 swing takes.
    void configure(int rampFrames) { step_ = 1.0f / static_cast<float>(rampFrames); }
    void jumpTo(float gain) { current_ = target_ = gain; }
    void setTarget(float gain) { target_ = gain; }
    float target() const { return target_; }

    float next()
    {
        if (current_ < target_)
            current_ = current_ + step_ < target_ ? current_ + step_ : target_;
        else if (current_ > target_)
            current_ = current_ - step_ > target_ ? current_ - step_ : target_;
        return current_;
    }

  private:
    float current_ = 0.0f;
    float target_ = 0.0f;
    float step_ = 1.0f;
};

} // namespace platform
