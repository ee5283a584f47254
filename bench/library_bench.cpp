// The song cache and the song analysis: a thousand cached songs listed from a cold open, the band
// activity and the whole analysis of a five-minute song, and the longest frame of a 60 Hz loop that polls
// the analysis worker while it reads songs.
//   build/bench/library_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "library/AnalysisWorker.h"
#include "library/BandActivity.h"
#include "library/SongAnalysis.h"
#include "library/SongCache.h"
#include "platform/audio/AudioBuffer.h"
#include "platform/audio/Loudness.h"
#include "support/AudioFixtures.h"

namespace
{

constexpr int kSongs = 1000;
constexpr int kFiveMinutes = 300;

// Five minutes of chords over a noise floor at 192 kbps, as decode_bench makes it.
struct FiveMinuteSong {
    FiveMinuteSong()
    {
        path = (folder / "five-minutes.mp3").string();
        fixtures::writeMp3(path, fixtures::chords(kFiveMinutes), 192, 7);
        decoded = platform::decodeAudioFile(path);
    }

    fixtures::TempFolder folder;
    std::string path;
    std::shared_ptr<const platform::AudioBuffer> decoded;
};

FiveMinuteSong& song()
{
    static FiveMinuteSong instance;
    return instance;
}

SongKey keyOf(int i)
{
    return {"/home/player/Music/Artist " + std::to_string(i % 37) + "/Track " + std::to_string(i) + ".mp3",
            4'000'000 + i, 1'700'000'000'000'000'000 + i};
}

// A new connection to a cache of a thousand songs (its file in the system's file cache), and one lookup of
// every song, as the library does at start.
void Cache_OpenAndLookUpThousandSongs(benchmark::State& state)
{
    fixtures::TempFolder folder;
    const auto file = folder.path() / "ferionda" / "library.sqlite";
    std::vector<SongKey> keys;
    {
        std::vector<std::pair<SongKey, SongFacts>> entries;
        for (int i = 0; i < kSongs; ++i) {
            SongFacts facts;
            facts.readable = true;
            facts.format = "MP3";
            facts.frames = 44100 * 240 + i;
            facts.sampleRate = 44100;
            facts.channels = 2;
            facts.loudnessLufs = -11.5;
            facts.peak = 0.99;
            facts.bandActivity.assign(BandActivity::kSteps, static_cast<std::uint8_t>(i));
            keys.push_back(keyOf(i));
            entries.emplace_back(keys.back(), facts);
        }
        SongCache::open(file)->store(entries);
    }
    for (auto _ : state) {
        const auto cache = SongCache::open(file);
        const auto found = cache->lookup(keys);
        const auto hits =
            std::count_if(found.begin(), found.end(), [](const auto& facts) { return facts.has_value(); });
        if (hits != kSongs)
            state.SkipWithError("not every song was found");
    }
    state.counters["songs"] = kSongs;
}
BENCHMARK(Cache_OpenAndLookUpThousandSongs)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

// The band activity strip of a decoded five-minute song.
void Analysis_BandActivityFiveMinutes(benchmark::State& state)
{
    const platform::AudioBuffer& decoded = *song().decoded;
    for (auto _ : state) {
        const auto strip = BandActivity(decoded).strip();
        benchmark::DoNotOptimize(strip.data());
    }
}
BENCHMARK(Analysis_BandActivityFiveMinutes)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

// The loudness and sample peak of a decoded five-minute song.
void Analysis_LoudnessFiveMinutes(benchmark::State& state)
{
    const platform::AudioBuffer& decoded = *song().decoded;
    for (auto _ : state)
        benchmark::DoNotOptimize(platform::measureLoudness(decoded).integratedLufs);
}
BENCHMARK(Analysis_LoudnessFiveMinutes)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

// Everything the worker does for one five-minute song: decode, format, loudness, band activity.
void Analysis_WholeSongFiveMinutes(benchmark::State& state)
{
    const std::string& path = song().path;
    for (auto _ : state) {
        if (!SongAnalysis::analyse(path).readable)
            state.SkipWithError("the song did not decode");
    }
}
BENCHMARK(Analysis_WholeSongFiveMinutes)->Unit(benchmark::kSecond)->Iterations(3)->UseRealTime();

// A game thread's loop at 60 Hz: `frame` runs once a frame until it answers false. Answers the longest
// frame in milliseconds (the time from one frame's start to the next's), which on a loaded machine is set
// by the other processes as much as by this one: compare with the idle loop's.
template <typename Frame> double longestFrameMs(Frame frame, int& frames)
{
    using Clock = std::chrono::steady_clock;
    constexpr auto kFrame = std::chrono::microseconds(16667);
    double longest = 0.0;
    auto last = Clock::now();
    auto next = last + kFrame;
    while (frame()) {
        std::this_thread::sleep_until(next);
        next += kFrame;
        const auto now = Clock::now();
        longest = std::max(longest, std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        ++frames;
    }
    return longest;
}

// The loop polling the worker while it analyses the five-minute song three times over.
void Worker_LongestFrameWhileAnalysing(benchmark::State& state)
{
    constexpr int kRuns = 3;
    const std::string& path = song().path;
    fixtures::TempFolder folder;
    double longest = 0.0;
    int frames = 0;
    for (auto _ : state) {
        AnalysisWorker worker(folder.path() / "library.sqlite");
        for (int i = 0; i < kRuns; ++i)
            worker.submit({path, i, i});
        int received = 0;
        longest = longestFrameMs(
            [&] {
                received += static_cast<int>(worker.poll().size());
                return received < kRuns;
            },
            frames);
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["frames"] = frames;
}
BENCHMARK(Worker_LongestFrameWhileAnalysing)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The same loop for five seconds with no worker, for comparison on the same machine at the same time.
void Worker_LongestFrameIdle(benchmark::State& state)
{
    constexpr int kFrames = 300;
    double longest = 0.0;
    int frames = 0;
    for (auto _ : state)
        longest = longestFrameMs([&] { return frames < kFrames; }, frames);
    state.counters["longest_frame_ms"] = longest;
    state.counters["frames"] = frames;
}
BENCHMARK(Worker_LongestFrameIdle)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
