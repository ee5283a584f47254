// The song cache and the song analysis. One line per figure:
//   library_bench figure=cache_list ...       a new connection to a cache of 1000 songs and a lookup of
//                                             every one of them, as the library lists at start; goal 0.5 s
//   library_bench figure=band_firings ...     the per-band firing timeline of a decoded five-minute song, on
//                                             the measuring thread alone; goal 1.5 s of one core
//   library_bench figure=loudness ...         the same song's loudness and peak
//   library_bench figure=whole_analysis ...   everything the worker does for that song (decode included)
//   library_bench figure=worker_frames ...    a 60 Hz loop standing in for the wheel, polling the worker once
//                                             a frame while it analyses the song three times; its longest
//                                             frame beside the same loop's with no worker; goal 17 ms
// Run from anywhere: build/bench/library_bench. Figures drift by a third on a busy machine.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "library/AnalysisWorker.h"
#include "library/BandFirings.h"
#include "library/SongAnalysis.h"
#include "library/SongCache.h"
#include "platform/audio/AudioBuffer.h"
#include "platform/audio/Loudness.h"
#include "support/AudioFixtures.h"

namespace
{

constexpr int kSongs = 1000;
constexpr int kSongSeconds = 300;

// Wall time and the calling thread's processor time since the mark.
class Stopwatch
{
  public:
    Stopwatch() : wall_(std::chrono::steady_clock::now()), cpu_(threadCpuSeconds()) {}

    double wallSeconds() const
    {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count();
    }
    double cpuSeconds() const { return threadCpuSeconds() - cpu_; }

  private:
    static double threadCpuSeconds()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    }

    std::chrono::steady_clock::time_point wall_;
    double cpu_;
};

const char* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

SongKey keyOf(int i)
{
    return {"/home/player/Music/Artist " + std::to_string(i % 37) + "/Track " + std::to_string(i) + ".mp3",
            4'000'000 + i, 1'700'000'000'000'000'000 + i};
}

// The median of five: a new connection (its file in the system's file cache) and one lookup of all songs.
void cacheList(const fixtures::TempFolder& folder)
{
    const auto file = folder.path() / "ferionda" / "library.sqlite";
    std::vector<SongKey> keys;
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
        for (auto& counts : facts.bandFirings)
            counts.assign(BandFirings::kSteps, static_cast<std::uint16_t>(i));
        keys.push_back(keyOf(i));
        entries.emplace_back(keys.back(), facts);
    }
    SongCache::open(file)->store(entries);
    std::vector<double> wall;
    std::vector<double> cpu;
    long found = 0;
    for (int run = 0; run < 5; ++run) {
        const Stopwatch watch;
        const auto cache = SongCache::open(file);
        const auto facts = cache->lookup(keys);
        found = std::count_if(facts.begin(), facts.end(), [](const auto& one) { return one.has_value(); });
        wall.push_back(watch.wallSeconds() * 1000.0);
        cpu.push_back(watch.cpuSeconds() * 1000.0);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    std::printf(
        "library_bench figure=cache_list songs=%d found=%ld wall_ms=%.2f cpu_ms=%.2f goal_ms=500 %s\n",
        kSongs, found, wall[2], cpu[2], verdict(found == kSongs && wall[2] <= 500.0));
}

void analysis(const std::string& path)
{
    const auto song = platform::decodeAudioFile(path);
    if (!song) {
        std::printf("library_bench figure=band_firings error=the song did not decode\n");
        return;
    }
    const double seconds = static_cast<double>(song->frames()) / song->sampleRate;
    {
        const Stopwatch watch;
        const BandTimeline timeline = BandFirings::of(*song);
        const double cpu = watch.cpuSeconds();
        std::printf(
            "library_bench figure=band_firings song_s=%.0f steps=%zu wall_s=%.2f cpu_s=%.2f goal_cpu_s=1.5 "
            "%s\n",
            seconds, timeline[0].size(), watch.wallSeconds(), cpu, verdict(cpu <= 1.5));
    }
    {
        const Stopwatch watch;
        const platform::Loudness loudness = platform::measureLoudness(*song);
        std::printf("library_bench figure=loudness song_s=%.0f lufs=%.1f peak=%.3f wall_s=%.2f cpu_s=%.2f\n",
                    seconds, loudness.integratedLufs, loudness.samplePeak, watch.wallSeconds(),
                    watch.cpuSeconds());
    }
    {
        const Stopwatch watch;
        const SongFacts facts = SongAnalysis::analyse(path);
        std::printf("library_bench figure=whole_analysis song_s=%.0f readable=%d wall_s=%.2f cpu_s=%.2f\n",
                    seconds, facts.readable ? 1 : 0, watch.wallSeconds(), watch.cpuSeconds());
    }
}

// A loop at 60 Hz running `frame` once a frame until it answers false. The longest frame is the longest time
// from one frame's start to the next's (16.7 ms plus the wake-up's lateness); the longest call of `frame`
// is what the frame itself spent.
struct FrameLoop {
    int frames = 0;
    double longestFrameMs = 0.0;
    double longestCallMs = 0.0;

    template <typename Frame> void run(Frame frame)
    {
        using Clock = std::chrono::steady_clock;
        constexpr auto kFrame = std::chrono::microseconds(16667);
        auto last = Clock::now();
        auto next = last + kFrame;
        for (;;) {
            const auto start = Clock::now();
            const bool more = frame();
            longestCallMs = std::max(longestCallMs,
                                     std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            if (!more)
                return;
            std::this_thread::sleep_until(next);
            next += kFrame;
            const auto now = Clock::now();
            longestFrameMs =
                std::max(longestFrameMs, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
            ++frames;
        }
    }
};

void workerFrames(const fixtures::TempFolder& folder, const std::string& path)
{
    constexpr int kRuns = 3;
    FrameLoop analysing;
    {
        AnalysisWorker worker(folder.path() / "worker" / "library.sqlite");
        for (int i = 0; i < kRuns; ++i)
            worker.submit({path, i, i});
        int received = 0;
        analysing.run([&] {
            received += static_cast<int>(worker.poll().size());
            return received < kRuns;
        });
    }
    FrameLoop idle;
    idle.run([&] { return idle.frames < analysing.frames; });
    std::printf(
        "library_bench figure=worker_frames songs=%d frames=%d longest_frame_ms=%.2f longest_poll_ms=%.3f "
        "idle_longest_frame_ms=%.2f goal_ms=17 %s\n",
        kRuns, analysing.frames, analysing.longestFrameMs, analysing.longestCallMs, idle.longestFrameMs,
        verdict(analysing.longestFrameMs <= 17.0));
}

} // namespace

int main()
{
    fixtures::TempFolder folder;
    cacheList(folder);
    // Five minutes of chords over a noise floor at 192 kbps, as decode_bench makes it.
    const std::string path = (folder / "five-minutes.mp3").string();
    fixtures::writeMp3(path, fixtures::chords(kSongSeconds), 192, 7);
    analysis(path);
    workerFrames(folder, path);
    return 0;
}
