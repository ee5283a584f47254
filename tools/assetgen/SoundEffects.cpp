/*
 * Synthesises four short effects and writes them under the game's sound directory. Each generator
 * fills its own buffer sample by sample, summing filtered noise and tones under exponential
 * decays. finished then sets the level and the edges before the buffer goes to a WAV or MP3
 * writer. The noise seeds are constants, so every run produces the same samples.
 */
#include "Families.h"
#include "Synth.h"

#include <cmath>

// The four sound effects: the player's shot tick, the player's loss, the taiko rim hit that sounds
// with every band's volley, and the tick of a shot striking the boss.
namespace assetgen
{

namespace
{

using namespace synth;

// About 1 dB below 1.0.
constexpr float effectPeak = 0.89f;

// High-passed noise gives the click and a 2350 Hz sine the pitch. The noise decays more than twice
// as fast, so the sine is what lingers.
StereoBuffer shotTick()
{
    StereoBuffer out(framesOf(0.07));
    Noise noise(0x5407);
    Biquad air = Biquad::highPass(5200.0, 0.8);
    Oscillator ping(2350.0, 0.0);
    for (std::size_t i = 0; i < out.frames(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double click = air.run(noise.next()) * std::exp(-t / 0.006);
        const double tone = ping.sine() * std::exp(-t / 0.014) * 0.7;
        addPanned(out, i, click + tone, 0.0);
    }
    return out;
}

StereoBuffer lossSweep()
{
    StereoBuffer out(framesOf(0.95));
    Noise noise(0xDEA7);
    Biquad rumble = Biquad::lowPass(900.0, 0.7);
    Biquad tone = Biquad::lowPass(2400.0, 1.2);
    double phase = 0.0;
    for (std::size_t i = 0; i < out.frames(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        // A falling square, softened, over a burst of low noise: the machine winds down.
        const double hz = 880.0 * std::pow(0.11, t / 0.9);
        // The phase is accumulated because the pitch changes with every sample; multiplying the
        // current hz by t would give the wrong frequency during the fall.
        phase = std::fmod(phase + hz / sampleRate, 1.0);
        const double square = phase < 0.5 ? 1.0 : -1.0;
        const double body = tone.run(square) * std::exp(-t / 0.45) * 0.55;
        const double burst = rumble.run(noise.next()) * std::exp(-t / 0.12) * 1.4;
        const double chime = std::sin(2.0 * pi * 1760.0 * t) * std::exp(-t / 0.08) * 0.3;
        addPanned(out, i, body + burst + chime, 0.0);
    }
    return out;
}

StereoBuffer taikoRim()
{
    StereoBuffer out(framesOf(0.26));
    Noise noise(0x7A1C0);
    Biquad wood = Biquad::bandPass(2600.0, 3.5);
    // The rim's wooden modes ring briefly over the stick's click and a faint drum-head thump.
    const double modes[] = {760.0, 1690.0, 2870.0, 4130.0};
    // Higher modes die sooner: after 0.06 s the 760 Hz mode is at 37 percent of its level and the
    // 4130 Hz mode at under 4 percent.
    const double decays[] = {0.060, 0.040, 0.028, 0.018};
    const double levels[] = {0.55, 0.45, 0.35, 0.2};
    for (std::size_t i = 0; i < out.frames(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        double sample = wood.run(noise.next()) * std::exp(-t / 0.012) * 2.2;
        for (int m = 0; m < 4; ++m) {
            sample += std::sin(2.0 * pi * modes[m] * t) * std::exp(-t / decays[m]) * levels[m];
        }
        sample += std::sin(2.0 * pi * 150.0 * t) * std::exp(-t / 0.07) * 0.35;
        addPanned(out, i, sample, 0.0);
    }
    return out;
}

StereoBuffer strikeTick()
{
    StereoBuffer out(framesOf(0.09));
    Noise noise(0x417);
    Biquad click = Biquad::highPass(3000.0, 0.7);
    const double partials[] = {3120.0, 4710.0, 6380.0};
    for (std::size_t i = 0; i < out.frames(); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        double sample = click.run(noise.next()) * std::exp(-t / 0.004);
        for (int p = 0; p < 3; ++p) {
            // The decay times are 22, 17 and 12 ms. The formula would reach zero and then go
            // negative if the list grew past four partials.
            sample += std::sin(2.0 * pi * partials[p] * t) * std::exp(-t / (0.022 - p * 0.005)) * 0.35;
        }
        addPanned(out, i, sample, 0.0);
    }
    return out;
}

// The generators don't keep their sums within 1.0 (the four rim levels alone add up to 1.55), so
// the level is set here, once the whole sound is known.
StereoBuffer finished(StereoBuffer buffer)
{
    normalise(buffer, effectPeak);
    fadeEdges(buffer, 0.6, 8.0);
    return buffer;
}

} // namespace

bool writeSoundEffects(const std::string& gameDir)
{
    const std::string dir = gameDir + "/dat/sound/";
    bool ok = writeWav(finished(shotTick()), dir + "cshot.wav");
    // The write stands to the left of &&, so it runs even after an earlier failure, and one failed
    // file still makes the result false.
    ok = writeWav(finished(lossSweep()), dir + "cdeath.wav") && ok;
    ok = writeMp3(finished(taikoRim()), 192, dir + "taikofuti.mp3") && ok;
    ok = writeWav(finished(strikeTick()), dir + "hit.wav") && ok;
    return ok;
}

} // namespace assetgen
