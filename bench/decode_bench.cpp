// Seconds to decode a five-minute song into memory, beside the mpg123 command-line decoder of the same
// file, and the cost of starting an audition of it (the music channel streams, so it must not grow with
// the song's length).
//   build/bench/decode_bench
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <random>
#include <string>

#include <sys/resource.h>

#include "platform/PlayType.h"
#include "platform/Sound.h"
#include "support/AudioFixtures.h"

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 300;

// Five minutes of chords changing every half second over a noise floor, encoded like a typical download
// (192 kbps joint stereo); LAME's fast mode keeps the set-up short.
struct FiveMinuteSong {
    FiveMinuteSong()
    {
        fixtures::Pcm pcm;
        pcm.sampleRate = kRate;
        pcm.samples.resize(static_cast<std::size_t>(kRate) * kSeconds * 2);
        std::mt19937 random(3);
        std::normal_distribution<double> noise(0.0, 0.02);
        const double chords[4][3] = {
            {220.0, 277.2, 329.6}, {196.0, 246.9, 293.7}, {174.6, 220.0, 261.6}, {164.8, 207.7, 246.9}};
        for (std::size_t i = 0; i < pcm.samples.size() / 2; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const auto& chord = chords[static_cast<std::size_t>(t * 2) % 4];
            double value = 0.0;
            for (double frequency : chord)
                value += 0.15 * std::sin(2.0 * std::numbers::pi * frequency * t);
            pcm.samples[i * 2] = static_cast<std::int16_t>(std::lround((value + noise(random)) * 32767.0));
            pcm.samples[i * 2 + 1] =
                static_cast<std::int16_t>(std::lround((value + noise(random)) * 32767.0));
        }
        path = (folder / "five-minutes.mp3").string();
        fixtures::writeMp3(path, pcm, 192, 7);
    }

    fixtures::TempFolder folder;
    std::string path;
};

double childProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

FiveMinuteSong& song()
{
    static FiveMinuteSong instance;
    return instance;
}

void Decode_LoadSoftSoundFiveMinutes(benchmark::State& state)
{
    const std::string& path = song().path;
    for (auto _ : state) {
        const int soft = platform::LoadSoftSound(path);
        if (soft == -1)
            state.SkipWithError("the song did not decode");
        state.counters["frames"] = static_cast<double>(platform::GetSoftSoundSampleNum(soft));
        platform::DeleteSoftSound(soft);
    }
}
BENCHMARK(Decode_LoadSoftSoundFiveMinutes)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

void Decode_Mpg123CommandLineFiveMinutes(benchmark::State& state)
{
    const std::string out = (song().folder / "decoded.wav").string();
    const std::string command = "mpg123 -q -w '" + out + "' '" + song().path + "'";
    // The decoder runs as a child process, so its processor time is read from the children's usage; on a
    // busy machine that is the fairer figure to set beside this process's CPU column.
    const double before = childProcessorSeconds();
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("mpg123 failed");
    }
    state.counters["child_cpu_s"] =
        benchmark::Counter((childProcessorSeconds() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(Decode_Mpg123CommandLineFiveMinutes)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

// PlayMusic of the five-minute song and its StopMusic: opening the file and handing it to the decoder.
void Decode_PlayMusicStartFiveMinutes(benchmark::State& state)
{
    const std::string& path = song().path;
    for (auto _ : state) {
        if (platform::PlayMusic(path, platform::DX_PLAYTYPE_BACK) != 0)
            state.SkipWithError("the song did not open");
        platform::StopMusic();
    }
}
BENCHMARK(Decode_PlayMusicStartFiveMinutes)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
