// Reads a song of any format the game plays (MP3, FLAC, Ogg Vorbis, Opus, WAV), as the game reads it.
// spectrum SONG POSITION [--channel C] [--reference]
//   The 16384 spectrum entries of SONG at sample POSITION, one "entry value" line each, as the game's
//   analysis reads them. --reference adds a third column computed by a direct (slow, double precision)
//   Fourier transform of the same samples, and a closing line with the largest difference.
// spectrum SONG --bands [--from POSITION] [--frames COUNT]
//   The five band sums (entries 3276 j .. 3276 j + 3275) frame by frame at 60 frames per second:
//   "frame position band0 .. band4".
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioBuffer.h"
#include "platform/audio/AudioStream.h"
#include "platform/audio/Sound.h"

namespace
{

constexpr int kEntries = 16384;
constexpr int kBands = 5;
constexpr int kBandWidth = kEntries / kBands;

struct Options {
    std::string song;
    long long position = 0;
    int channel = -1;
    bool reference = false;
    bool bands = false;
    int frames = 600;
};

int usage()
{
    std::fprintf(stderr, "usage: spectrum SONG POSITION [--channel C] [--reference]\n"
                         "       spectrum SONG --bands [--from POSITION] [--frames COUNT]\n");
    return 2;
}

bool parse(int argc, char** argv, Options& options)
{
    if (argc < 3)
        return false;
    options.song = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--reference")
            options.reference = true;
        else if (arg == "--bands")
            options.bands = true;
        else if (arg == "--channel" && hasValue)
            options.channel = std::atoi(argv[++i]);
        else if (arg == "--from" && hasValue)
            options.position = std::atoll(argv[++i]);
        else if (arg == "--frames" && hasValue)
            options.frames = std::atoi(argv[++i]);
        else if (i == 2 && !arg.starts_with("--"))
            options.position = std::atoll(argv[i]);
        else
            return false;
    }
    return true;
}

// The amplitude of each of the window/2 frequencies by the textbook sum, with the same scaling and the
// same window halving as the game's call, so that the two can be compared entry by entry.
std::vector<double> directSpectrum(std::span<const std::int16_t> frames, long long totalFrames,
                                   long long position, int channel)
{
    std::vector<double> entries(kEntries, 0.0);
    int n = kEntries;
    while (n > 256 && position + n > totalFrames)
        n /= 2;
    if (position < 0 || position + n > totalFrames)
        return entries;
    std::vector<double> x(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const std::size_t at = static_cast<std::size_t>(position + i) * 2;
        x[static_cast<std::size_t>(i)] = (channel < 0 ? (frames[at] + frames[at + 1]) / 2.0
                                                      : frames[at + static_cast<std::size_t>(channel)]) /
                                         32768.0;
    }
    std::vector<std::complex<double>> roots(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        roots[static_cast<std::size_t>(i)] = std::polar(1.0, -2.0 * std::numbers::pi * i / n);
    const int bins = n / 2;
    for (int k = 0; k < bins; ++k) {
        std::complex<double> sum;
        for (int i = 0; i < n; ++i)
            sum += x[static_cast<std::size_t>(i)] *
                   roots[static_cast<std::size_t>((static_cast<long long>(k) * i) % n)];
        const double amplitude = std::abs(sum) / bins;
        for (int e = k * (kEntries / bins); e < (k + 1) * (kEntries / bins); ++e)
            entries[static_cast<std::size_t>(e)] = amplitude;
    }
    return entries;
}

} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options))
        return usage();
    const platform::AudioFileInfo info = platform::probeAudioFile(options.song);
    const int soft = platform::LoadSoftSound(options.song);
    if (soft == -1) {
        std::fprintf(stderr, "spectrum: cannot decode %s: %s\n", options.song.c_str(),
                     info.readable ? "no audio in it" : info.reason.c_str());
        return 1;
    }
    int rate = 0;
    platform::GetSoftSoundFormat(soft, nullptr, nullptr, &rate);
    const long long total = platform::GetSoftSoundSampleNum(soft);
    std::printf("# %s: %s, %d channel%s, %lld frames at %d Hz\n", options.song.c_str(), info.format.c_str(),
                info.channels, info.channels == 1 ? "" : "s", total, rate);
    std::vector<float> spectrum(kEntries);

    if (options.bands) {
        for (int frame = 0; frame < options.frames; ++frame) {
            const long long position = options.position + static_cast<long long>(frame) * rate / 60;
            platform::GetFFTVibrationSoftSound(soft, options.channel, position, kEntries, spectrum.data(),
                                               kEntries);
            std::printf("%d %lld", frame, position);
            for (int band = 0; band < kBands; ++band) {
                double sum = 0.0;
                for (int e = band * kBandWidth; e < (band + 1) * kBandWidth; ++e)
                    sum += spectrum[static_cast<std::size_t>(e)];
                std::printf(" %.6f", sum);
            }
            std::printf("\n");
        }
        return 0;
    }

    platform::GetFFTVibrationSoftSound(soft, options.channel, options.position, kEntries, spectrum.data(),
                                       kEntries);
    std::vector<double> reference;
    if (options.reference) {
        // The same decoded samples, transformed the slow way.
        const auto decoded = platform::decodeAudioFile(options.song);
        reference = directSpectrum(decoded->samples, total, options.position, options.channel);
    }
    double largest = 0.0;
    for (int e = 0; e < kEntries; ++e) {
        const auto value = static_cast<double>(spectrum[static_cast<std::size_t>(e)]);
        if (reference.empty()) {
            std::printf("%d %.8f\n", e, value);
            continue;
        }
        const double expected = reference[static_cast<std::size_t>(e)];
        largest = std::max(largest, std::abs(value - expected));
        std::printf("%d %.8f %.8f\n", e, value, expected);
    }
    if (!reference.empty())
        std::printf("# largest difference from the direct transform: %.3g\n", largest);
    return 0;
}
