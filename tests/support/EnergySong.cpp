#include "support/EnergySong.h"

#include "platform/system/Files.h"
#include "platform/system/Utf8Path.h"
#include "support/AudioFixtures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace
{

constexpr int kRate = 44100;
constexpr int kSeconds = 40;
constexpr int kBands = 5;
// The centre of each band: band j covers 44100 / 2 / 5 Hz from j times that.
constexpr std::array<double, kBands> kToneHz{2205.0, 6615.0, 11025.0, 15435.0, 19845.0};

// The loudness of every band at time t: every 7 seconds a one-second swell, a short hold and a fade,
// then silence. Between swells nothing rises, so the bands fire only on the swells.
double envelope(double t)
{
    constexpr double period = 7.0;
    constexpr double start = 0.5;
    constexpr double swell = 1.0;
    constexpr double hold = 0.3;
    constexpr double fade = 0.5;
    const double phase = std::fmod(t + period - start, period);
    if (phase < swell)
        return phase / swell;
    if (phase < swell + hold)
        return 1.0;
    if (phase < swell + hold + fade)
        return 1.0 - (phase - swell - hold) / fade;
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
            value += 0.15 * envelope(t) * std::sin(kTwoPi * kToneHz[band] * t);
        const auto sample = static_cast<std::int16_t>(std::clamp(value, -1.0, 1.0) * 32767.0);
        pcm.samples[2 * i] = sample;
        pcm.samples[2 * i + 1] = sample;
    }
    return pcm;
}

} // namespace

fs::path energySongFile()
{
    const fs::path cached = platform::ExecutableFolder() / "fixtures" / "energy-v2.mp3";
    if (fs::exists(cached))
        return cached;
    fs::create_directories(cached.parent_path());
    // Written under a private name and renamed, so parallel suites never read half a file. At 320 kbit/s
    // the encoder keeps everything below 20.5 kHz, the top band's tone included.
    const fs::path partial =
        platform::PathFromUtf8(platform::Utf8FromPath(cached) + "." + std::to_string(getpid()));
    fixtures::writeMp3(partial, synthesise(), 320);
    fs::rename(partial, cached);
    return cached;
}
