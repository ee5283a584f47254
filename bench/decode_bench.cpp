// Seconds to decode a five-minute song into memory, beside the mpg123 command-line decoder of the same
// file, and the cost of starting an audition of it (the music channel streams, so it must not grow with
// the song's length).
//   build/bench/decode_bench
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include <sys/resource.h>

#include "platform/audio/Sound.h"
#include "platform/system/PlayType.h"
#include "support/AudioFixtures.h"

namespace {

constexpr int kSeconds = 300;

// Five minutes of chords changing every half second over a noise floor, encoded like a typical download
// (192 kbps joint stereo); LAME's fast mode keeps the set-up short.
struct FiveMinuteSong {
    FiveMinuteSong()
    {
        path = (folder / "five-minutes.mp3").string();
        fixtures::writeMp3(path, fixtures::chords(kSeconds), 192, 7);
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
