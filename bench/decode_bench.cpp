// Seconds to decode the same five-minute song into memory as MP3, FLAC, Ogg Vorbis and Opus, each beside
// the MP3 decode (vs_mp3: the ratio of the decoding thread's processor time, which a busy machine
// disturbs less than the wall-clock time) and with the memory the decode took at its peak (peak_MB: the
// growth of the process's resident set over the decode, the 16-bit result included); the mpg123 command-line
// decoder of the MP3 for reference; and the cost of starting an audition (the music channel streams, so it
// must not grow with the song's length).
//   build/bench/decode_bench
#include <benchmark/benchmark.h>

#include <sndfile.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include <sys/resource.h>
#include <time.h>

#include "platform/audio/Sound.h"
#include "platform/system/PlayType.h"
#include "support/AudioFixtures.h"

namespace
{

constexpr int kSeconds = 300;

enum Format { mp3, flac, vorbis, opus };
const char* const kNames[] = {"MP3", "FLAC", "Ogg Vorbis", "Opus"};

// Five minutes of chords changing every half second over a noise floor, encoded like a typical download:
// MP3 at 192 kbps joint stereo (LAME's fast mode keeps the set-up short), 16-bit FLAC, and Ogg Vorbis and
// Opus at libsndfile's default quality. Opus takes no 44.1 kHz, so its copy is made at 48 kHz.
struct FiveMinuteSong {
    FiveMinuteSong()
    {
        const fixtures::Pcm song = fixtures::chords(kSeconds);
        paths[mp3] = (folder / "five-minutes.mp3").string();
        fixtures::writeMp3(paths[mp3], song, 192, 7);
        paths[flac] = (folder / "five-minutes.flac").string();
        fixtures::writeSoundFile(paths[flac], song, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
        paths[vorbis] = (folder / "five-minutes.ogg").string();
        fixtures::writeSoundFile(paths[vorbis], song, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
        paths[opus] = (folder / "five-minutes.opus").string();
        fixtures::writeSoundFile(paths[opus], fixtures::chords(kSeconds, 48000),
                                 SF_FORMAT_OGG | SF_FORMAT_OPUS);
    }

    fixtures::TempFolder folder;
    std::string paths[4];
};

FiveMinuteSong& song()
{
    static FiveMinuteSong instance;
    return instance;
}

double childProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// LoadSoftSound decodes on the calling thread while the asynchronous flag is off.
double threadProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// A line of /proc/self/status in MB ("VmRSS", "VmHWM").
double statusMegabytes(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with(key + ":"))
            return std::atof(line.c_str() + key.size() + 1) / 1024.0;
    }
    return 0.0;
}

// Starts a new peak of the resident set at its present size; false where the kernel does not allow it.
bool resetPeakMemory()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

double mp3Seconds = 0.0;

void Decode_LoadSoftSoundFiveMinutes(benchmark::State& state)
{
    const auto format = static_cast<Format>(state.range(0));
    state.SetLabel(kNames[format]);
    const std::string& path = song().paths[format];
    double seconds = 0.0;
    double peak = 0.0;
    for (auto _ : state) {
        const bool peakKnown = resetPeakMemory();
        const double before = statusMegabytes("VmRSS");
        const double start = threadProcessorSeconds();
        const int soft = platform::LoadSoftSound(path);
        seconds += threadProcessorSeconds() - start;
        if (peakKnown)
            peak = std::max(peak, statusMegabytes("VmHWM") - before);
        if (soft == -1)
            state.SkipWithError("the song did not decode");
        state.counters["frames"] = static_cast<double>(platform::GetSoftSoundSampleNum(soft));
        platform::DeleteSoftSound(soft);
    }
    seconds /= static_cast<double>(state.iterations());
    if (format == mp3)
        mp3Seconds = seconds;
    if (mp3Seconds > 0.0)
        state.counters["vs_mp3"] = seconds / mp3Seconds;
    state.counters["peak_MB"] = peak;
}
BENCHMARK(Decode_LoadSoftSoundFiveMinutes)
    ->DenseRange(mp3, opus)
    ->Unit(benchmark::kSecond)
    ->Iterations(3)
    ->UseRealTime();

void Decode_Mpg123CommandLineFiveMinutes(benchmark::State& state)
{
    const std::string out = (song().folder / "decoded.wav").string();
    const std::string command = "mpg123 -q -w '" + out + "' '" + song().paths[mp3] + "'";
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
    const auto format = static_cast<Format>(state.range(0));
    state.SetLabel(kNames[format]);
    const std::string& path = song().paths[format];
    for (auto _ : state) {
        if (platform::PlayMusic(path, platform::DX_PLAYTYPE_BACK) != 0)
            state.SkipWithError("the song did not open");
        platform::StopMusic();
    }
}
BENCHMARK(Decode_PlayMusicStartFiveMinutes)
    ->DenseRange(mp3, opus)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
