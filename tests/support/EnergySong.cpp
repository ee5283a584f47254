#include "support/EnergySong.h"

#include "support/AudioFixtures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 40;
constexpr int kBands = 5;
// The centre of each band: band j covers 44100 / 2 / 5 Hz from j times that.
constexpr std::array<double, kBands> kToneHz{2205.0, 6615.0, 11025.0, 15435.0, 19845.0};

// A band's loudness at time t: silent, then a half-second swell, a held tone and a half-second fade,
// on a cycle whose length and start differ per band.
double envelope(int band, double t)
{
    const double period = 3.0 + 0.7 * band;
    const double phase = std::fmod(t + 0.45 * band, period);
    constexpr double swell = 0.5;
    const double hold = 0.6 + 0.2 * band;
    if (phase < swell)
        return phase / swell;
    if (phase < swell + hold)
        return 1.0;
    if (phase < 2 * swell + hold)
        return 1.0 - (phase - swell - hold) / swell;
    return 0.0;
}

fixtures::Pcm synthesise()
{
    constexpr double kTwoPi = 6.283185307179586;
    fixtures::Pcm pcm;
    pcm.samples.resize(static_cast<std::size_t>(kRate) * kSeconds * 2);
    for (std::size_t i = 0; i < pcm.samples.size() / 2; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double value = 0.0;
        for (int band = 0; band < kBands; ++band)
            value += 0.15 * envelope(band, t) * std::sin(kTwoPi * kToneHz[band] * t);
        const auto sample = static_cast<std::int16_t>(std::clamp(value, -1.0, 1.0) * 32767.0);
        pcm.samples[2 * i] = sample;
        pcm.samples[2 * i + 1] = sample;
    }
    return pcm;
}

} // namespace

fs::path energySongFile()
{
    const fs::path cached = fs::read_symlink("/proc/self/exe").parent_path() / "fixtures" / "energy-v1.mp3";
    if (fs::exists(cached))
        return cached;
    fs::create_directories(cached.parent_path());
    // Written under a private name and renamed, so parallel suites never read half a file. At 320 kbit/s
    // the encoder keeps everything below 20.5 kHz, the top band's tone included.
    const fs::path partial = cached.string() + "." + std::to_string(getpid());
    fixtures::writeMp3(partial, synthesise(), 320);
    fs::rename(partial, cached);
    return cached;
}
