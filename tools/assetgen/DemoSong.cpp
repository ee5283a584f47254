/*
 * Composes a song in code and writes it out as an MP3. arrange goes bar by bar, picks the section
 * and chord, and calls the instrument functions, which add their notes to one of two buffers.
 * Arpeggio and bells go to the wet buffer, everything else straight to the mix. writeDemoSong then
 * folds the wet buffer into the mix through the echo, and finishes with saturation, level, fades
 * and encoding, in that order.
 */
#include "Families.h"
#include "Synth.h"

#include <array>
#include <cmath>

// The bundled demo song, "Brass Machinery": 128 BPM, 52 bars over A minor - F - C - G. Drums, bass,
// pads, arpeggios, hats and bells are synthesised so that every band of the spectrum, up to 22 kHz,
// rises and falls with the rhythm: that is what makes the boss fire in all five colours.
namespace assetgen
{

namespace
{

using namespace synth;

constexpr double bpm = 128.0;
// At 128 BPM a sixteenth lasts about 0.117 s and a bar 1.875 s, so 52 bars take 97.5 s.
constexpr double sixteenth = 60.0 / bpm / 4.0;
constexpr double bar = sixteenth * 16.0;
constexpr int bars = 52;
// Seconds left after the last bar for notes and echoes to die away. The last pad rings until about
// 98.1 s of the 100 s total.
constexpr double tail = 2.5;

enum class Section { intro, verse, lift, pause, drop, reprise, outro };

// Each test relies on the ones before it, so the limits must stay in rising order. arrange repeats
// some of these bar numbers for its cymbals, risers and closing fade, so a moved limit must be
// changed there as well. Each section starts on a multiple of four and thus on the first chord.
Section sectionOf(int b)
{
    if (b < 4)
        return Section::intro;
    if (b < 12)
        return Section::verse;
    if (b < 20)
        return Section::lift;
    if (b < 24)
        return Section::pause;
    if (b < 40)
        return Section::drop;
    if (b < 48)
        return Section::reprise;
    return Section::outro;
}

bool hasBeat(Section s)
{
    return s == Section::verse || s == Section::lift || s == Section::drop || s == Section::reprise;
}

// Notes are MIDI numbers: root drives the bass, tones the pads, arpeggio and bells.
struct Chord {
    int root;
    std::array<int, 3> tones;
};

constexpr std::array<Chord, 4> progression{{
    {45, {57, 60, 64}}, // A minor
    {41, {53, 57, 60}}, // F
    {48, {52, 55, 60}}, // C over E
    {43, {55, 59, 62}}, // G
}};

double at(int b, int step)
{
    return b * bar + step * sixteenth;
}

// A sine that falls from 141 Hz towards 46 Hz, with a short click in front. The phase is summed
// frame by frame because the pitch changes; computing it from the current pitch times t would bend
// the sweep. After 30 ms the pitch is about 81 Hz.
void kick(StereoBuffer& out, double start, double level)
{
    const std::size_t first = framesOf(start);
    double phase = 0.0;
    for (std::size_t i = 0; i < framesOf(0.45); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double hz = 46.0 + 95.0 * std::exp(-t / 0.03);
        phase += hz / sampleRate;
        const double click = i < 90 ? (1.0 - i / 90.0) * 0.4 : 0.0;
        addPanned(out, first + i, (std::sin(2.0 * pi * phase) * std::exp(-t / 0.26) + click) * level, 0.0);
    }
}

// Mixes filtered noise for the rattle with a 185 Hz sine for the drum's body. Both filters are fed
// the same noise value, and each part has its own decay.
void snare(StereoBuffer& out, double start, double level, std::uint64_t seed)
{
    const std::size_t first = framesOf(start);
    Noise noise(seed);
    Biquad body = Biquad::bandPass(1800.0, 0.7);
    Biquad sizzle = Biquad::highPass(5000.0, 0.7);
    for (std::size_t i = 0; i < framesOf(0.3); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double n = noise.next();
        const double sample = body.run(n) * std::exp(-t / 0.11) * 1.6 +
                              sizzle.run(n) * std::exp(-t / 0.07) * 0.8 +
                              std::sin(2.0 * pi * 185.0 * t) * std::exp(-t / 0.07) * 0.7;
        addPanned(out, first + i, sample * level, 0.05);
    }
}

// Hats, cymbals and the high air: noise above a corner, decaying; the source of bands 2 to 4.
void metal(StereoBuffer& out, double start, double length, double corner, double decay, double level,
           double pan, std::uint64_t seed)
{
    const std::size_t first = framesOf(start);
    Noise noise(seed);
    Biquad a = Biquad::highPass(corner, 0.7);
    Biquad b = Biquad::highPass(corner, 0.7);
    for (std::size_t i = 0; i < framesOf(length); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        // Two high-pass filters in a row cut more steeply below the corner than one would, keeping
        // the noise out of the lower bands.
        addPanned(out, first + i, b.run(a.run(noise.next())) * std::exp(-t / decay) * level, pan);
    }
}

void bass(StereoBuffer& out, double start, double length, int note, double level)
{
    const std::size_t first = framesOf(start);
    Oscillator saw(midiToHz(note), 0.0);
    Oscillator sub(midiToHz(note - 12), 0.0);
    Biquad tone = Biquad::lowPass(420.0, 1.4);
    const std::size_t n = framesOf(length);
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        // Three factors: a 4 ms attack, a fade over the last 300 frames so the note does not end
        // in a click, and a slow decay. Since i stays below n, the unsigned difference cannot
        // wrap.
        const double env = std::min(1.0, t / 0.004) * std::min(1.0, (n - i) / 300.0) * std::exp(-t / 0.5);
        addPanned(out, first + i, (tone.run(saw.saw()) + sub.sine() * 0.6) * env * level, 0.0);
    }
}

// Plays nine saws: three chord tones, each in three slightly detuned copies spread from left to
// right. Different starting phases keep the copies from lining up at the onset.
void pad(StereoBuffer& out, double start, double length, const Chord& chord, double level, double brightness)
{
    const std::size_t first = framesOf(start);
    const std::size_t n = framesOf(length + 0.6);
    const double detune[3] = {-0.07, 0.0, 0.07};
    const double pans[3] = {-0.6, 0.0, 0.6};
    for (std::size_t v = 0; v < 3; ++v) {
        for (int d = 0; d < 3; ++d) {
            Oscillator saw(midiToHz(chord.tones[v] + detune[d]), 0.13 * d + 0.31 * static_cast<double>(v));
            Biquad tone = Biquad::lowPass(brightness, 0.8);
            for (std::size_t i = 0; i < n; ++i) {
                const double t = static_cast<double>(i) / sampleRate;
                const double attack = std::min(1.0, t / 0.35);
                // The note rings 0.6 s past its length, overlapping the next bar's chord; by then
                // it has dropped to about 4 %.
                const double release = t > length ? std::exp(-(t - length) / 0.18) : 1.0;
                addPanned(out, first + i, tone.run(saw.saw()) * attack * release * level, pans[d] * 0.8);
            }
        }
    }
}

void pluck(StereoBuffer& out, double start, int note, double level, double cutoff, double pan)
{
    const std::size_t first = framesOf(start);
    Oscillator square(midiToHz(note), 0.0);
    Biquad tone = Biquad::lowPass(cutoff, 0.9);
    for (std::size_t i = 0; i < framesOf(0.22); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double env = std::min(1.0, t / 0.002) * std::exp(-t / 0.07);
        addPanned(out, first + i, tone.run(square.square()) * env * level, pan);
    }
}

// An inharmonic bell whose upper partials reach far into the top bands.
void bell(StereoBuffer& out, double start, int note, double level, double pan)
{
    const std::size_t first = framesOf(start);
    const double ratios[] = {1.0, 2.76, 5.40, 8.93};
    const double amps[] = {1.0, 0.55, 0.4, 0.32};
    const double f0 = midiToHz(note);
    for (std::size_t i = 0; i < framesOf(1.2); ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        double sample = 0.0;
        for (int p = 0; p < 4; ++p) {
            const double hz = f0 * ratios[p];
            // Partials this high are left out so that they do not fold back as false tones. For
            // note 100, about 2637 Hz, the fourth would lie near 23.5 kHz and is skipped.
            if (hz < 21500.0) {
                // Higher partials decay faster, at rates from 2.2 to 8.2, so the bell starts
                // bright and turns mellow.
                sample += std::sin(2.0 * pi * hz * t) * amps[p] * std::exp(-t * (2.2 + p * 2.0));
            }
        }
        addPanned(out, first + i, sample * std::min(1.0, t / 0.001) * level, pan);
    }
}

void riser(StereoBuffer& out, double start, double length, double level)
{
    const std::size_t first = framesOf(start);
    const std::size_t n = framesOf(length);
    Noise noise(0x415E);
    Biquad filter = Biquad::bandPass(500.0, 2.0);
    for (std::size_t i = 0; i < n; ++i) {
        const double u = static_cast<double>(i) / static_cast<double>(n);
        if (i % 64 == 0) {
            // The centre climbs evenly in pitch from 500 Hz towards 15 kHz, passing about 2739 Hz
            // halfway. It is updated every 64 frames.
            filter = Biquad::bandPass(500.0 * std::pow(30.0, u), 2.0);
        }
        addPanned(out, first + i, filter.run(noise.next()) * u * u * level, std::sin(u * 12.0) * 0.5);
    }
}

// A ping-pong echo of three sixteenths, for the arpeggio and the bells.
void echo(const StereoBuffer& in, StereoBuffer& out, double mixLevel)
{
    const std::size_t delay = framesOf(sixteenth * 3.0);
    std::vector<float> left(in.frames(), 0.0f);
    std::vector<float> right(in.frames(), 0.0f);
    for (std::size_t i = delay; i < in.frames(); ++i) {
        // Each side takes its echo from the other, so repeats swap sides. The loop must run
        // forwards, as it reads echoes it has already computed. At a mix level of 0.35 they come
        // at 0.35, 0.14 and 0.056 of the original.
        left[i] = static_cast<float>(in.right[i - delay] + right[i - delay] * 0.4);
        right[i] = static_cast<float>(in.left[i - delay] + left[i - delay] * 0.4);
    }
    for (std::size_t i = 0; i < in.frames(); ++i) {
        // The dry signal is added here too, so the wet buffer must not be mixed in separately. out
        // needs at least as many frames as in.
        out.left[i] += in.left[i] + left[i] * static_cast<float>(mixLevel);
        out.right[i] += in.right[i] + right[i] * static_cast<float>(mixLevel);
    }
}

void arrange(StereoBuffer& mix, StereoBuffer& wet)
{
    // Raised before each noise hit, so hits differ while the song comes out the same on every run.
    // An added or removed hit shifts the seeds of those after it.
    std::uint64_t seed = 0xB7A55;
    for (int b = 0; b < bars; ++b) {
        const Section s = sectionOf(b);
        const Chord& chord = progression[static_cast<std::size_t>(b % 4)];
        const double padLevel =
            (s == Section::intro || s == Section::pause || s == Section::outro) ? 0.05 : 0.035;
        const double padTone = s == Section::drop ? 3200.0 : 2000.0;
        // Over the outro's four bars the factor falls through 1.0, 0.75, 0.5 and 0.25.
        pad(mix, at(b, 0), bar, chord, padLevel * (s == Section::outro ? 1.0 - (b - 48) / 4.0 : 1.0),
            padTone);

        if (hasBeat(s)) {
            for (int beat = 0; beat < 4; ++beat) {
                kick(mix, at(b, beat * 4), 0.95);
            }
            if (s == Section::drop && b % 2 == 1) {
                kick(mix, at(b, 14), 0.7);
            }
            for (int step = 0; step < 16; step += 2) {
                // Steps 6 and 14 jump up an octave, which gives the bass line its bounce.
                const int note = chord.root + ((step % 8 == 6) ? 12 : 0);
                bass(mix, at(b, step), sixteenth * 1.8, note, 0.32);
            }
        }
        if (s == Section::lift || s == Section::drop || s == Section::reprise) {
            snare(mix, at(b, 4), 0.5, ++seed);
            snare(mix, at(b, 12), 0.5, ++seed);
        }
        // Hats: eighths in the verses, sixteenths with open offbeats when the song lifts.
        const bool busy = s == Section::lift || s == Section::drop;
        if (hasBeat(s) || (s == Section::intro && b == 3)) {
            for (int step = 0; step < 16; step += busy ? 1 : 2) {
                // Offbeat eighths are loudest, the other even steps get 0.55, and odd steps,
                // reached only when busy, get 0.3.
                const double accent = step % 4 == 2 ? 1.0 : step % 2 == 0 ? 0.55 : 0.3;
                metal(mix, at(b, step), 0.08, 7500.0, 0.03, 0.26 * accent, 0.3, ++seed);
            }
        }
        if (busy) {
            for (int step = 2; step < 16; step += 4) {
                metal(mix, at(b, step), 0.35, 6000.0, 0.16, 0.16, -0.3, ++seed);
            }
            // The highest air on a 3-3-2 figure, apart from the hats: band 4 gets its own rhythm.
            for (int step : {0, 3, 6, 8, 11, 14}) {
                metal(mix, at(b, step), 0.09, 16500.0, 0.03, step == 0 || step == 8 ? 0.5 : 0.36,
                      step % 2 ? 0.5 : -0.5, ++seed);
            }
        }
        // Cymbals mark the first bar of verse, lift, drop and reprise.
        if (b == 4 || b == 12 || b == 24 || b == 40) {
            metal(mix, at(b, 0), 2.0, 3500.0, 0.7, 0.3, 0.0, ++seed);
        }
        // Each riser ends where a new section begins: bar 11 leads into bar 12, bars 22 and 23
        // into bar 24.
        if (b == 11 || b == 22) {
            riser(mix, at(b, 0), b == 22 ? bar * 2.0 : bar, 0.35);
        }

        // Arpeggio: chord tones over two octaves; the intro opens its filter bar by bar.
        if (s != Section::outro && !(s == Section::pause && b % 2 == 1)) {
            const int pattern[16] = {0, 1, 2, 3, 4, 5, 4, 3, 1, 2, 3, 4, 5, 4, 3, 2};
            // In the intro the cutoff goes 900, 2340, 6084 and about 15800 Hz over bars 0 to 3.
            double cutoff = s == Section::intro  ? 900.0 * std::pow(2.6, b)
                            : s == Section::drop ? 14000.0
                                                 : 7000.0;
            for (int step = 0; step < 16; ++step) {
                const int index = pattern[step];
                // Indexes 3 to 5 repeat the chord an octave higher. Over A minor, index 5 gives 64
                // + 12 + 12 = 88.
                const int note = chord.tones[static_cast<std::size_t>(index % 3)] + 12 * (index / 3) + 12;
                pluck(wet, at(b, step), note, s == Section::pause ? 0.08 : 0.11, cutoff,
                      step % 2 ? 0.35 : -0.35);
            }
        }
        // Bells in the intro, the pause and the drop.
        if (s == Section::intro || s == Section::pause || s == Section::drop) {
            for (int beat = 0; beat < 4; beat += (s == Section::drop ? 2 : 1)) {
                // Adding the bar number shifts the starting tone, so the bell figure changes from
                // bar to bar.
                const int note = chord.tones[static_cast<std::size_t>((beat + b) % 3)] + 36;
                bell(wet, at(b, beat * 4 + 2), note, 0.07, beat % 2 ? 0.6 : -0.6);
            }
        }
    }
}

} // namespace

bool writeDemoSong(const std::string& gameDir)
{
    StereoBuffer mix(framesOf(bars * bar + tail));
    // Same length as the mix, which echo relies on when it writes one buffer into the other.
    StereoBuffer wet(mix.frames());
    arrange(mix, wet);
    echo(wet, mix, 0.35);
    // Gentle saturation glues the mix and tames the peaks before normalising.
    for (std::size_t i = 0; i < mix.frames(); ++i) {
        mix.left[i] = std::tanh(mix.left[i] * 1.1f);
        mix.right[i] = std::tanh(mix.right[i] * 1.1f);
    }
    normalise(mix, 0.89f);
    fadeEdges(mix, 5.0, 1500.0);
    return writeMp3(mix, 192, gameDir + "/PlayList/Ferionda Demo - Brass Machinery.mp3");
}

} // namespace assetgen
