// Microseconds per 16384-sample spectrum call, beside FFTW's real transform of the same samples.
//   build/bench/spectrum_bench --benchmark_filter=Spectrum
#include <benchmark/benchmark.h>

#include <fftw3.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/audio/Sound.h"
#include "support/AudioFixtures.h"

namespace
{

constexpr int kWindow = 16384;

// Ten seconds of a few tones under noise, loaded as the game loads a song.
struct Song {
    Song()
    {
        fixtures::Pcm pcm = fixtures::tone(441000, 2, 44100, 440.0, 0.3);
        std::mt19937 random(1);
        std::normal_distribution<double> noise(0.0, 2000.0);
        for (std::size_t i = 0; i < pcm.samples.size(); ++i)
            pcm.samples[i] = static_cast<std::int16_t>(pcm.samples[i] / 2 + std::lround(noise(random)));
        fixtures::writeWav(folder / "song.wav", pcm);
        soft = platform::LoadSoftSound((folder / "song.wav").string());
        samples = pcm.samples;
    }

    fixtures::TempFolder folder;
    int soft = -1;
    std::vector<std::int16_t> samples;
};

Song& song()
{
    static Song instance;
    return instance;
}

// Positions move through the song as in play, so the timing includes reading fresh samples.
long long nextPosition(long long& position)
{
    position = (position + 735) % (441000 - kWindow);
    return position;
}

void Spectrum_GetFFTVibrationSoftSound(benchmark::State& state)
{
    std::vector<float> out(kWindow);
    long long position = 0;
    for (auto _ : state) {
        platform::GetFFTVibrationSoftSound(song().soft, -1, nextPosition(position), kWindow, out.data(),
                                           kWindow);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(Spectrum_GetFFTVibrationSoftSound)->Unit(benchmark::kMicrosecond);

// FFTW alone: the transform of samples already averaged and scaled; the magnitudes variant adds the
// step that turns its output into amplitudes, for a like-for-like comparison.
void fftwTransform(benchmark::State& state, bool magnitudes)
{
    float* in = fftwf_alloc_real(kWindow);
    fftwf_complex* out = fftwf_alloc_complex(kWindow / 2 + 1);
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(kWindow, in, out, FFTW_MEASURE);
    std::vector<float> amplitudes(kWindow / 2);
    long long position = 0;
    const auto& samples = song().samples;
    for (auto _ : state) {
        const std::size_t at = static_cast<std::size_t>(nextPosition(position)) * 2;
        for (int i = 0; i < kWindow; ++i)
            in[i] = (samples[at + 2 * i] + samples[at + 2 * i + 1]) * (0.5f / 32768.0f);
        fftwf_execute(plan);
        if (magnitudes) {
            for (int k = 0; k < kWindow / 2; ++k)
                amplitudes[k] = std::sqrt(out[k][0] * out[k][0] + out[k][1] * out[k][1]) / (kWindow / 2);
        }
        benchmark::DoNotOptimize(out);
        benchmark::DoNotOptimize(amplitudes.data());
    }
    fftwf_destroy_plan(plan);
    fftwf_free(out);
    fftwf_free(in);
}

void Spectrum_FftwR2c(benchmark::State& state)
{
    fftwTransform(state, false);
}
BENCHMARK(Spectrum_FftwR2c)->Unit(benchmark::kMicrosecond);

void Spectrum_FftwR2cWithMagnitudes(benchmark::State& state)
{
    fftwTransform(state, true);
}
BENCHMARK(Spectrum_FftwR2cWithMagnitudes)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
