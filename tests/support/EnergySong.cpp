#include "support/EnergySong.h"

#include <lame/lame.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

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

std::vector<std::int16_t> synthesise()
{
    constexpr double kTwoPi = 6.283185307179586;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(kRate) * kSeconds * 2);
    for (std::size_t i = 0; i < samples.size() / 2; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double value = 0.0;
        for (int band = 0; band < kBands; ++band)
            value += 0.15 * envelope(band, t) * std::sin(kTwoPi * kToneHz[band] * t);
        const auto sample = static_cast<std::int16_t>(std::clamp(value, -1.0, 1.0) * 32767.0);
        samples[2 * i] = sample;
        samples[2 * i + 1] = sample;
    }
    return samples;
}

std::vector<unsigned char> encode(std::vector<std::int16_t>& samples)
{
    lame_global_flags* lame = lame_init();
    lame_set_num_channels(lame, 2);
    lame_set_in_samplerate(lame, kRate);
    lame_set_out_samplerate(lame, kRate);
    lame_set_brate(lame, 320);
    lame_set_mode(lame, JOINT_STEREO);
    // The top band lies above the encoder's usual cut-off.
    lame_set_lowpassfreq(lame, -1);
    lame_init_params(lame);
    const int frames = static_cast<int>(samples.size() / 2);
    std::vector<unsigned char> mp3(static_cast<std::size_t>(frames) * 5 / 4 + 7200 + 8192);
    int size = lame_encode_buffer_interleaved(lame, samples.data(), frames, mp3.data(), static_cast<int>(mp3.size()));
    size += lame_encode_flush(lame, mp3.data() + size, static_cast<int>(mp3.size()) - size);
    lame_close(lame);
    mp3.resize(static_cast<std::size_t>(std::max(size, 0)));
    return mp3;
}

} // namespace

fs::path energySongFile()
{
    const fs::path cached = fs::read_symlink("/proc/self/exe").parent_path() / "fixtures" / "energy-v1.mp3";
    if (fs::exists(cached))
        return cached;
    fs::create_directories(cached.parent_path());
    std::vector<std::int16_t> samples = synthesise();
    const std::vector<unsigned char> mp3 = encode(samples);
    // Written under a private name and renamed, so parallel suites never read half a file.
    const fs::path partial = cached.string() + "." + std::to_string(getpid());
    {
        std::ofstream out(partial, std::ios::binary);
        out.write(reinterpret_cast<const char*>(mp3.data()), static_cast<std::streamsize>(mp3.size()));
    }
    fs::rename(partial, cached);
    return cached;
}
