// What reading a song file tells (format, length, loudness, peak, band firings), the band timeline, and
// the worker that reads songs beside the game's thread.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sched.h>
#include <sys/stat.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <future>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "analysis/Band.h"
#include "analysis/SoundWave.h"
#include "library/AnalysisWorker.h"
#include "library/BandFirings.h"
#include "library/SongAnalysis.h"
#include "library/SongCache.h"
#include "library/SongDamage.h"
#include "library/SongFactsFeed.h"
#include "library/SongLibrary.h"
#include "platform/audio/AudioStream.h"
#include "platform/audio/Sound.h"
#include "support/AudioFixtures.h"
#include "support/Unprivileged.h"

namespace
{

constexpr int kRate = 44100;

// Stereo noise, uniform over +-amplitude.
fixtures::Pcm noise(std::int64_t frames, double amplitude, unsigned seed = 5)
{
    fixtures::Pcm pcm;
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(-amplitude, amplitude);
    for (std::int64_t i = 0; i < frames * 2; ++i)
        pcm.samples.push_back(static_cast<std::int16_t>(std::lround(value(random) * 32767.0)));
    return pcm;
}

fixtures::Pcm silence(std::int64_t frames)
{
    fixtures::Pcm pcm;
    pcm.samples.assign(static_cast<std::size_t>(frames * 2), 0);
    return pcm;
}

TEST(SongAnalysis, FactsOfGeneratedSongs)
{
    fixtures::TempFolder folder;
    struct Case {
        const char* name;
        fixtures::Pcm pcm;
        bool mp3;
        const char* format;
        double lufs;
        double peakTolerance;
    };
    // A lossy encoding overshoots the peak by a few percent. A 1 kHz sine reads 10 log10(mean square, summed
    // over the two channels played) LUFS: K-weighting is normalised there. The mono song is played on both
    // channels, so it measures like the stereo one.
    const Case cases[] = {
        {"stereo.wav", fixtures::tone(5 * kRate, 2, kRate, 1000.0, 0.5), false, "WAV", 10 * std::log10(0.25),
         1e-4},
        {"mono.wav", fixtures::tone(4 * 48000, 1, 48000, 1000.0, 0.25), false, "WAV", 10 * std::log10(0.0625),
         1e-4},
        {"stereo.mp3", fixtures::tone(6 * kRate, 2, kRate, 1000.0, 0.5), true, "MP3", 10 * std::log10(0.25),
         0.05},
        {"mono.MP3", fixtures::tone(6 * kRate, 1, kRate, 1000.0, 0.25), true, "MP3", 10 * std::log10(0.0625),
         0.05},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = folder / c.name;
        if (c.mp3)
            fixtures::writeMp3(path, c.pcm);
        else
            fixtures::writeWav(path, c.pcm);
        const SongFacts facts = SongAnalysis::analyse(path.string());
        ASSERT_TRUE(facts.readable);
        EXPECT_EQ(facts.unreadableReason, "");
        EXPECT_EQ(facts.format, c.format);
        EXPECT_EQ(facts.frames, c.pcm.frames());
        EXPECT_EQ(facts.sampleRate, c.pcm.sampleRate);
        EXPECT_EQ(facts.channels, c.pcm.channels);
        EXPECT_NEAR(facts.loudnessLufs, c.lufs, 0.5);
        const double amplitude = c.pcm.channels == 2 ? 0.5 : 0.25;
        EXPECT_NEAR(facts.peak, amplitude, c.peakTolerance);
        for (const auto& counts : facts.bandFirings)
            EXPECT_EQ(counts.size(), static_cast<std::size_t>(BandFirings::kSteps));
    }
}

TEST(SongAnalysis, UnreadableFilesSayWhyAndKeepTheirFormatName)
{
    fixtures::TempFolder folder;
    std::mt19937 random(11);
    std::string garbage(50000, '\0');
    for (char& c : garbage)
        c = static_cast<char>('a' + random() % 26);
    fixtures::writeBytes(folder / "random.mp3", garbage);
    fixtures::writeBytes(folder / "empty.mp3", "");
    fixtures::writeBytes(folder / "header-only.wav", std::string("RIFF\x04\0\0\0WAVE", 12));
    std::filesystem::create_directories(folder / "folder.mp3");
    struct Case {
        const char* name;
        const char* format;
    };
    std::vector<Case> cases{{"random.mp3", "MP3"},
                            {"empty.mp3", "MP3"},
                            {"header-only.wav", "WAV"},
                            {"missing.mp3", "MP3"},
                            {"folder.mp3", "MP3"}};
#ifndef _WIN32
    // Opening a pipe for reading waits for a writer that never comes (Windows keeps no pipe among files).
    ASSERT_EQ(mkfifo((folder / "pipe.mp3").c_str(), 0600), 0);
    cases.push_back({"pipe.mp3", "MP3"});
#endif
    std::vector<std::string> reasons;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SongFacts facts = SongAnalysis::analyse((folder / c.name).string());
        EXPECT_FALSE(facts.readable);
        EXPECT_FALSE(facts.unreadableReason.empty());
        EXPECT_EQ(facts.format, c.format);
        EXPECT_EQ(facts.frames, 0);
        EXPECT_EQ(facts.bandFirings, BandTimeline{});
        reasons.push_back(facts.unreadableReason);
    }
    // Undecodable, empty and missing files are told apart.
    EXPECT_NE(reasons[0], reasons[1]);
    EXPECT_NE(reasons[0], reasons[3]);
    EXPECT_NE(reasons[1], reasons[3]);
}

// A damaged file is a song while what decodes of it is worth a play, with its real length and why it
// stops; a scrap of one is unreadable, saying why.
TEST(SongAnalysis, ADamagedFileIsPlayedWhenEnoughOfItDecodesElseUnreadable)
{
    fixtures::TempFolder folder;
    constexpr int kRate = 8000;
    const auto shortest = static_cast<std::int64_t>(SongDamage::kShortestPlayedSeconds) * kRate;
    struct Case {
        const char* file;
        int seconds;
        bool readable;
    };
    for (const Case& c : {Case{"long.wav", 3 * SongDamage::kShortestPlayedSeconds, true},
                          Case{"scrap.wav", SongDamage::kShortestPlayedSeconds, false}}) {
        SCOPED_TRACE(c.file);
        fixtures::writeWav(folder / c.file, fixtures::chords(c.seconds, kRate));
        fixtures::cutShort(folder / c.file, 0.6);
        const SongFacts facts = SongAnalysis::analyse((folder / c.file).string());
        const std::string cut = SongDamage::reason(platform::AudioDamage::cutShort);
        EXPECT_EQ(facts.readable, c.readable);
        EXPECT_EQ(facts.format, "WAV");
        if (c.readable) {
            EXPECT_EQ(facts.damage, cut);
            EXPECT_GE(facts.frames, shortest);
            EXPECT_LT(facts.frames, std::int64_t{c.seconds} * kRate * 6 / 10 + 1);
            EXPECT_NE(facts.bandFirings, BandTimeline{});
        } else {
            EXPECT_EQ(facts.unreadableReason, cut);
        }
    }
    // A whole song shorter than a damaged one must be is no less a song.
    fixtures::writeWav(folder / "short.wav", fixtures::chords(1, kRate));
    const SongFacts whole = SongAnalysis::analyse((folder / "short.wav").string());
    EXPECT_TRUE(whole.readable);
    EXPECT_TRUE(whole.damage.empty());
}

// A song at a rate the mixer cannot play is refused by every reader, and the analysis names the rate: at
// 1 Hz a few seconds of samples would take hours to analyse.
TEST(SongAnalysis, SampleRatesTheMixerCannotPlayAreRefusedWithTheRate)
{
    fixtures::TempFolder folder;
    struct Case {
        int rate;
        bool playable;
    };
    for (const Case& c : {Case{1, false}, Case{7999, false}, Case{8000, true}, Case{384000, true},
                          Case{384001, false}, Case{1000000, false}}) {
        SCOPED_TRACE(c.rate);
        const auto path = (folder / (std::to_string(c.rate) + ".wav")).string();
        fixtures::writeWav(path, fixtures::tone(4096, 2, c.rate, 440.0, 0.3));
        EXPECT_EQ(platform::probeAudioFile(path).readable, c.playable);
        const int soft = platform::LoadSoftSound(path);
        EXPECT_EQ(soft != -1, c.playable);
        platform::DeleteSoftSound(soft);
        const SongFacts facts = SongAnalysis::analyse(path);
        EXPECT_EQ(facts.readable, c.playable) << facts.unreadableReason;
        EXPECT_EQ(facts.format, "WAV");
        if (!c.playable) {
            EXPECT_NE(facts.unreadableReason.find(" " + std::to_string(c.rate) + " Hz"), std::string::npos)
                << facts.unreadableReason;
        }
    }
}

// A song the game may not read says so, not that it is no song; permission bits do not stop root, so the
// analysis runs as another user there.
TEST(SongAnalysis, AFileWithoutReadPermissionIsToldApartFromAnUndecodableOne)
{
#ifdef _WIN32
    GTEST_SKIP() << "no permission bits on Windows, and no child process can run a function of this one";
#endif
    fixtures::TempFolder folder;
    const auto path = folder / "locked.wav";
    fixtures::writeWav(path, fixtures::tone(kRate, 2, kRate, 440.0, 0.3));
    std::filesystem::permissions(path, std::filesystem::perms::none);
    const int answer = testsupport::runUnprivileged([&] {
        const SongFacts facts = SongAnalysis::analyse(path.string());
        std::fprintf(stderr, "told: %s (%s)\n", facts.unreadableReason.c_str(), facts.format.c_str());
        // The permission may be given back without touching the file: the cache must not keep this.
        return !facts.readable && facts.unreadableReason == "読み取りが許可されていません" &&
                       facts.format == "WAV" && facts.mayPass
                   ? 0
                   : 1;
    });
    EXPECT_EQ(answer, 0);
}

// The timeline follows the song: silence never fires, changing chords fire every band, and a song silent
// for its first half fires in its second half only. (That its counts are the play's own firings is shown
// against the play's danmaku step in the shot's suite.)
TEST(BandFiringsTimeline, SilenceNeverFiresChordsFireAndTheTimelineFollowsTheSong)
{
    fixtures::TempFolder folder;
    constexpr std::int64_t kFrames = 10 * kRate;
    const fixtures::Pcm chords = fixtures::chords(10);
    fixtures::Pcm half = silence(kFrames / 2);
    half.samples.insert(half.samples.end(), chords.samples.begin() + static_cast<long>(kFrames),
                        chords.samples.end());
    struct Case {
        const char* name;
        fixtures::Pcm pcm;
    };
    const Case cases[] = {{"silence.wav", silence(kFrames)}, {"chords.wav", chords}, {"half.wav", half}};
    std::vector<BandTimeline> timelines;
    for (const Case& c : cases) {
        fixtures::writeWav(folder / c.name, c.pcm);
        timelines.push_back(SongAnalysis::analyse((folder / c.name).string()).bandFirings);
    }
    const auto firings = [](const std::vector<std::uint16_t>& counts, int from, int to) {
        int sum = 0;
        for (int step = from; step < to; ++step)
            sum += counts[static_cast<std::size_t>(step)];
        return sum;
    };
    constexpr int kAll = BandFirings::kSteps;
    constexpr int kHalf = kAll / 2;
    for (std::size_t j = 0; j < band::kCount; ++j) {
        SCOPED_TRACE(j);
        EXPECT_EQ(firings(timelines[0][j], 0, kAll), 0);
        EXPECT_GT(firings(timelines[1][j], 0, kAll), 0);
        // Nothing until the spectrum window reaches the chords (0.37 s, 5 steps of 0.078 s before them).
        EXPECT_EQ(firings(timelines[2][j], 0, kHalf - 5), 0);
        EXPECT_GT(firings(timelines[2][j], kHalf, kAll), 0);
        // A step holds at most its play frames: 600 frames over 128 steps.
        EXPECT_LE(*std::max_element(timelines[1][j].begin(), timelines[1][j].end()), 5);
    }

    // Shorter than one spectrum window: the play's window shrinks to fit, and so does the analysis; 22
    // play frames over 128 steps leave most steps empty.
    fixtures::writeWav(folder / "short.wav", noise(16000, 0.5));
    const SongFacts shortSong = SongAnalysis::analyse((folder / "short.wav").string());
    EXPECT_TRUE(shortSong.readable);
    for (const auto& counts : shortSong.bandFirings) {
        ASSERT_EQ(counts.size(), static_cast<std::size_t>(kAll));
        EXPECT_LE(*std::max_element(counts.begin(), counts.end()), 1);
    }
}

// The workers of these tests run at normal priority: at the game's idle priority a busy machine (the other
// suites beside them) may starve them for seconds, and their priority is not what is tested here.
constexpr AnalysisWorker::Priority kTestPriority = AnalysisWorker::Priority::normal;

// Polls the way the game's thread does, once a frame, until `count` results came or ten seconds passed.
std::vector<AnalysisResult> pollFor(AnalysisWorker& worker, std::size_t count)
{
    std::vector<AnalysisResult> results;
    // A guard against a worker that never finishes: sanitizers on a busy machine make it slow.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (results.size() < count && std::chrono::steady_clock::now() < giveUp) {
        for (AnalysisResult& result : worker.poll())
            results.push_back(std::move(result));
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return results;
}

TEST(AnalysisWorker, AnalysesEverySubmittedSongAndTheCacheHoldsThemAfterwards)
{
    fixtures::TempFolder folder;
    const auto cacheFile = folder / "cache" / "library.sqlite";
    std::vector<SongKey> keys;
    for (int i = 0; i < 4; ++i) {
        const auto path = folder / ("song" + std::to_string(i) + ".wav");
        fixtures::writeWav(path, fixtures::tone(kRate * (i + 1), 2, kRate, 440.0 * (i + 1), 0.3));
        keys.push_back(*SongKey::of(path.string()));
    }
    fixtures::writeBytes(folder / "broken.mp3", "no sound here");
    keys.push_back(*SongKey::of((folder / "broken.mp3").string()));

    std::vector<AnalysisResult> results;
    {
        AnalysisWorker worker(cacheFile, kTestPriority);
        for (const SongKey& key : keys)
            worker.submit(key);
        EXPECT_GT(worker.pending(), 0u);
        results = pollFor(worker, keys.size());
        EXPECT_EQ(worker.pending(), 0u);
        EXPECT_TRUE(worker.poll().empty());
    }
    ASSERT_EQ(results.size(), keys.size());
    const auto cache = SongCache::open(cacheFile);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i].path);
        EXPECT_EQ(results[i].key, keys[i]);
        EXPECT_EQ(results[i].facts.readable, i < 4);
        EXPECT_EQ(results[i].facts.frames, i < 4 ? kRate * static_cast<std::int64_t>(i + 1) : 0);
        const auto cached = cache->lookup(keys[i]);
        ASSERT_TRUE(cached);
        EXPECT_EQ(cached->readable, results[i].facts.readable);
        EXPECT_EQ(cached->frames, results[i].facts.frames);
        EXPECT_EQ(cached->loudnessLufs, results[i].facts.loudnessLufs);
        EXPECT_EQ(cached->bandFirings, results[i].facts.bandFirings);
    }
}

TEST(AnalysisWorker, StopsAfterTheSongInHandWhenDestroyedWithWorkPending)
{
    fixtures::TempFolder folder;
    const auto cacheFile = folder / "library.sqlite";
    const auto song = folder / "song.wav";
    fixtures::writeWav(song, noise(20 * kRate, 0.3));
    // Many names for one song: two hundred analyses, some seconds of work.
    constexpr int kSongs = 200;
    std::vector<SongKey> keys;
    for (int i = 0; i < kSongs; ++i) {
        const auto link = folder / ("link" + std::to_string(i) + ".wav");
        std::filesystem::create_hard_link(song, link);
        keys.push_back(*SongKey::of(link.string()));
        keys.back().path = link.string();
    }
    std::vector<AnalysisResult> finished;
    {
        AnalysisWorker worker(cacheFile, kTestPriority);
        for (const SongKey& key : keys)
            worker.submit(key);
        // At least one song done, then the game ends with the rest still queued.
        finished = pollFor(worker, 1);
        ASSERT_FALSE(finished.empty());
    }
    const auto cache = SongCache::open(cacheFile);
    ASSERT_TRUE(cache->working());
    const auto found = cache->lookup(keys);
    const auto stored =
        std::count_if(found.begin(), found.end(), [](const auto& facts) { return facts.has_value(); });
    // What was finished is stored, even the results waiting for a fuller batch, and the queue was dropped.
    for (const AnalysisResult& result : finished) {
        const auto cached = cache->lookup(result.key);
        ASSERT_TRUE(cached) << result.key.path;
        EXPECT_TRUE(cached->readable);
    }
    EXPECT_GE(stored, static_cast<long>(finished.size()));
    EXPECT_LT(stored, kSongs / 2);
}

// Destroyed in the middle of a long song, the worker lets the song go instead of finishing it, and keeps
// nothing of it: the game's exit waits for no analysis.
TEST(AnalysisWorker, DestroyedMidSongItLetsTheSongGoAtOnce)
{
    fixtures::TempFolder folder;
    const auto song = folder / "long.wav";
    // Twenty minutes of 8 kHz mono: cheap to write and to decode, some seconds of band analysis.
    fixtures::writeWav(song, fixtures::tone(20 * 60 * 8000, 1, 8000, 440.0, 0.3));
    const SongKey key = *SongKey::of(song.string());
    const auto cacheFile = folder / "library.sqlite";
    std::optional<AnalysisWorker> worker(std::in_place, cacheFile, kTestPriority);
    worker->submit(key);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_EQ(worker->pending(), 1u) << "still on the song";
    const auto start = std::chrono::steady_clock::now();
    worker.reset();
    // A guard against waiting for the whole song, not a measure of speed.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    EXPECT_FALSE(SongCache::open(cacheFile)->lookup(key));
}

// Polls the feed once a frame until nothing is pending or ten seconds passed.
void pollUntilDone(SongFactsFeed& feed, SongLibrary& library)
{
    // A guard against a worker that never finishes: sanitizers on a busy machine make it slow.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (feed.poll(library); feed.pending() > 0 && std::chrono::steady_clock::now() < giveUp;
         feed.poll(library))
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
}

TEST(SongFactsFeed, CachedFactsComeAtOnceTheRestFromTheWorkerAndOnlyForTheFileAsItIs)
{
    fixtures::TempFolder folder;
    const auto music = folder / "music";
    const auto cacheFile = folder / "cache" / "library.sqlite";
    std::filesystem::create_directories(music);
    fixtures::writeWav(music / "cached.wav", fixtures::tone(kRate, 2, kRate, 440.0, 0.3));
    fixtures::writeWav(music / "fresh.wav", fixtures::tone(kRate * 2, 2, kRate, 330.0, 0.3));
    fixtures::writeBytes(music / "broken.mp3", "no sound here");
    const std::string cached = (music / "cached.wav").string();
    const std::string fresh = (music / "fresh.wav").string();
    const std::string broken = (music / "broken.mp3").string();
    // Planted facts that no analysis would give: seeing them proves they came from the cache.
    SongFacts planted;
    planted.readable = true;
    planted.format = "WAV";
    planted.frames = 12345;
    planted.sampleRate = kRate;
    SongCache::open(cacheFile)->store({{*SongKey::of(cached), planted}});

    SongLibrary library({music.string()});
    SongFactsFeed feed(cacheFile, kTestPriority);
    feed.learn(library);
    ASSERT_NE(library.facts(cached), nullptr) << "the cache answers before any frame";
    EXPECT_EQ(library.facts(cached)->frames, 12345);
    EXPECT_EQ(library.facts(fresh), nullptr);
    EXPECT_EQ(feed.pending(), 2u);
    pollUntilDone(feed, library);
    ASSERT_NE(library.facts(fresh), nullptr);
    EXPECT_EQ(library.facts(fresh)->frames, kRate * 2);
    ASSERT_NE(library.facts(broken), nullptr);
    EXPECT_FALSE(library.facts(broken)->readable);
    EXPECT_EQ(library.facts(broken)->unreadableReason, SongAnalysis::kUndecodable);
    // Nothing new to read: nothing is queued again, even after the folders are read again.
    feed.learn(library);
    library.rescan();
    feed.learn(library);
    EXPECT_EQ(feed.pending(), 0u);

    // A file rewritten after its analysis was queued and seen rewritten by the library: the old
    // version's result is dropped, and the new version, queued once learnt, is what the song gets.
    fixtures::writeWav(music / "fresh.wav", fixtures::tone(kRate * 3, 2, kRate, 330.0, 0.3));
    library.rescan();
    feed.learn(library);
    EXPECT_EQ(feed.pending(), 1u);
    fixtures::writeWav(music / "fresh.wav", fixtures::tone(kRate * 4, 2, kRate, 330.0, 0.3));
    library.rescan();
    pollUntilDone(feed, library);
    EXPECT_EQ(library.facts(fresh), nullptr) << "facts of a file version no longer listed";
    feed.learn(library);
    pollUntilDone(feed, library);
    ASSERT_NE(library.facts(fresh), nullptr);
    EXPECT_EQ(library.facts(fresh)->frames, kRate * 4);
}

// The cores this process may run on: fewer than the machine has where a CPU set confines it, and busying
// the machine's count of them there would measure the crowding, not the worker's priority.
unsigned usableCores()
{
#ifndef _WIN32
    cpu_set_t cores;
    CPU_ZERO(&cores);
    if (sched_getaffinity(0, sizeof cores, &cores) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&cores)));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

// Headless, the wheel waits for the worker: a worker waited on runs at the game's priority, so a machine
// whose every core is busy slows it down but cannot starve it (at idle priority it would take minutes).
TEST(SongFactsFeed, AFeedWaitedOnIsNotStarvedWhenEveryCoreIsBusy)
{
    fixtures::TempFolder folder;
    const auto music = folder / "music";
    std::filesystem::create_directories(music);
    // A minute of 8 kHz mono: a fraction of a second of analysis on a core of its own.
    fixtures::writeWav(music / "minute.wav", fixtures::tone(60 * 8000, 1, 8000, 440.0, 0.3));
    SongLibrary library({music.string()});
    SongFactsFeed feed(folder / "library.sqlite", AnalysisWorker::Priority::normal);

    std::atomic<bool> busy = true;
    std::vector<std::thread> spinners;
    for (unsigned i = 0; i < usableCores(); ++i)
        spinners.emplace_back([&busy] {
            while (busy.load(std::memory_order_relaxed)) {
            }
        });
    auto waited = std::async(std::launch::async, [&] {
        feed.learn(library);
        feed.finish(library);
    });
    // A guard against starving, not a measure of speed.
    const bool done = waited.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    busy = false;
    for (std::thread& spinner : spinners)
        spinner.join();
    waited.wait();
    EXPECT_TRUE(done) << "the worker was starved by the busy cores";
    ASSERT_NE(library.facts((music / "minute.wav").string()), nullptr);
    EXPECT_TRUE(library.facts((music / "minute.wav").string())->readable);
}

} // namespace
