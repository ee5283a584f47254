#pragma once

#include "Audio.h"
#include "Rng.h"

#include <algorithm>
#include <cmath>

// Building blocks of the synthesised sounds: oscillators, filters and placing a voice in a buffer.
namespace assetgen::synth
{

constexpr double pi = 3.14159265358979323846;

inline double midiToHz(double note)
{
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// The band-limiting correction of a step at phase 0 (polyBLEP), for phase t in [0, 1) and step dt.
inline double blep(double t, double dt)
{
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// A band-limited sawtooth or square at a fixed frequency.
class Oscillator
{
  public:
    Oscillator(double hz, double phase) : step(hz / sampleRate), t(phase) {}
    double saw()
    {
        const double value = 2.0 * t - 1.0 - blep(t, step);
        advance();
        return value;
    }
    double square()
    {
        double value = (t < 0.5 ? 1.0 : -1.0) + blep(t, step) - blep(std::fmod(t + 0.5, 1.0), step);
        advance();
        return value;
    }
    double sine()
    {
        const double value = std::sin(2.0 * pi * t);
        advance();
        return value;
    }

  private:
    void advance()
    {
        t += step;
        if (t >= 1.0) {
            t -= 1.0;
        }
    }
    double step;
    double t;
};

// A second-order section (RBJ cookbook), transposed direct form II.
class Biquad
{
  public:
    static Biquad lowPass(double hz, double q) { return make(hz, q, 0); }
    static Biquad highPass(double hz, double q) { return make(hz, q, 1); }
    static Biquad bandPass(double hz, double q) { return make(hz, q, 2); }
    double run(double x)
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

  private:
    static Biquad make(double hz, double q, int kind)
    {
        const double w = 2.0 * pi * std::min(hz, sampleRate * 0.49) / sampleRate;
        const double alpha = std::sin(w) / (2.0 * q);
        const double c = std::cos(w);
        const double a0 = 1.0 + alpha;
        Biquad f;
        if (kind == 0) {
            f.b0 = (1.0 - c) * 0.5;
            f.b1 = 1.0 - c;
            f.b2 = (1.0 - c) * 0.5;
        } else if (kind == 1) {
            f.b0 = (1.0 + c) * 0.5;
            f.b1 = -(1.0 + c);
            f.b2 = (1.0 + c) * 0.5;
        } else {
            f.b0 = alpha;
            f.b1 = 0.0;
            f.b2 = -alpha;
        }
        f.b0 /= a0;
        f.b1 /= a0;
        f.b2 /= a0;
        f.a1 = -2.0 * c / a0;
        f.a2 = (1.0 - alpha) / a0;
        return f;
    }
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;
};

// White noise from the seeded generator.
class Noise
{
  public:
    explicit Noise(std::uint64_t seed) : rng(seed) {}
    double next() { return rng.uniform() * 2.0 - 1.0; }

  private:
    Rng rng;
};

// Adds a mono sample to a stereo buffer at frame i with an equal-power pan (-1 left .. 1 right).
inline void addPanned(StereoBuffer& buffer, std::size_t i, double sample, double pan)
{
    if (i >= buffer.frames()) {
        return;
    }
    const double angle = (pan + 1.0) * pi * 0.25;
    buffer.left[i] += static_cast<float>(sample * std::cos(angle));
    buffer.right[i] += static_cast<float>(sample * std::sin(angle));
}

inline std::size_t framesOf(double seconds)
{
    return static_cast<std::size_t>(seconds * sampleRate);
}

} // namespace assetgen::synth
