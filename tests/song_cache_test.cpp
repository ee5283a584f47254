// The song cache: facts kept between runs under a file's path, size and time, and a cache file that is
// damaged, foreign, unwritable or shared with a second game never stopping the run.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "library/SongCache.h"
#include "platform/system/Utf8Path.h"
#include "support/AudioFixtures.h"
#include "support/Environment.h"
#include "support/Unwritable.h"

namespace
{

using testsupport::Unwritable;

// Builds the facts of one song from a number, so a test can rebuild the expected value instead of
// keeping it. Even seeds are readable and odd ones carry a reason; the other fields shift with the
// seed, so facts returned under the wrong key show up. Seed 1 gives an unreadable MP3 at 44101 Hz
// with 2 channels and a loudness of -14.375.
SongFacts sampleFacts(int seed)
{
    SongFacts facts;
    facts.readable = seed % 2 == 0;
    facts.unreadableReason = facts.readable ? "" : "音声として読み取れません " + std::to_string(seed);
    facts.format = seed % 3 == 0 ? "Ogg Vorbis" : "MP3";
    // Above 4,294,967,296, so a frame count squeezed into 32 bits anywhere on the way to the file
    // and back would not match.
    facts.frames = 13'230'000'123LL + seed;
    facts.sampleRate = 44100 + seed;
    facts.channels = 1 + seed % 2;
    // Eighths here and 1024ths below are exact in a double, and expectSameFacts compares them
    // without a tolerance.
    facts.loudnessLufs = -14.25 - seed / 8.0;
    facts.peak = 0.5 + seed / 1024.0;
    // Counts past one byte too, up to the largest a step holds.
    for (std::size_t j = 0; j < facts.bandFirings.size(); ++j) {
        // The remainder keeps each count within 0 to 1199: for seed 0 and the first band, step 1
        // gives 977 and step 2 gives 1954 % 1200 = 754. The steps are appended, so the bands must
        // start out empty.
        for (int i = 0; i < 128; ++i)
            facts.bandFirings[j].push_back(
                static_cast<std::uint16_t>((i * 977 + seed * 31 + static_cast<int>(j) * 300) % 1200));
    }
    // Replaces the last of the 128 steps with the largest 16-bit value, so both the end of a band
    // and the top of the range are checked.
    facts.bandFirings[4][127] = 65535;
    return facts;
}

// Path, size and time all move with the seed, so two seeds never share a key. No such file has to
// exist, since these tests hand the key straight to the cache.
SongKey keyOf(int seed)
{
    return {"/music/アーティスト/Track " + std::to_string(seed) + ".mp3", 1000 + seed,
            1'700'000'000'123'456'789LL + seed};
}

// Uses EXPECT throughout, so one failure lists every field that differs. The flag mayPass is not
// compared.
void expectSameFacts(const SongFacts& actual, const SongFacts& expected)
{
    EXPECT_EQ(actual.readable, expected.readable);
    EXPECT_EQ(actual.unreadableReason, expected.unreadableReason);
    EXPECT_EQ(actual.damage, expected.damage);
    EXPECT_EQ(actual.format, expected.format);
    EXPECT_EQ(actual.frames, expected.frames);
    EXPECT_EQ(actual.sampleRate, expected.sampleRate);
    EXPECT_EQ(actual.channels, expected.channels);
    EXPECT_EQ(actual.loudnessLufs, expected.loudnessLufs);
    EXPECT_EQ(actual.peak, expected.peak);
    EXPECT_EQ(actual.bandFirings, expected.bandFirings);
}

// Runs SQL on a database file outside the cache, as another program would.
void execute(const std::filesystem::path& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    // sqlite3_open wants UTF-8, hence the conversion. It also creates a missing file, which the
    // case of another program's database relies on. A failed ASSERT leaves this helper only; the
    // calling test goes on.
    ASSERT_EQ(sqlite3_open(platform::Utf8FromPath(file).c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

class SongCacheTest : public ::testing::Test
{
  protected:
    // The parent folder is not made by the fixture, so opening a cache here also has to create it.
    std::filesystem::path file() const { return folder / "ferionda" / "library.sqlite"; }

    // A cache holding `count` songs, closed again.
    void fill(int count)
    {
        std::vector<std::pair<SongKey, SongFacts>> entries;
        for (int i = 0; i < count; ++i)
            entries.emplace_back(keyOf(i), sampleFacts(i));
        // The cache is a temporary, destroyed at the end of this statement. With a count of 0
        // nothing is stored, but the cache has still been opened once.
        SongCache::open(file())->store(entries);
    }

    // GoogleTest builds a new fixture object for each test, so each test starts with its own
    // folder.
    fixtures::TempFolder folder;
};

TEST_F(SongCacheTest, EveryFieldComesBackFromANewConnectionOneAtATimeAndAllAtOnce)
{
    std::vector<std::pair<SongKey, SongFacts>> entries;
    for (int i = 0; i < 6; ++i)
        entries.emplace_back(keyOf(i), sampleFacts(i));
    // A damaged song, and one without a timeline, with the loudness of silence.
    entries[4].second.damage = "ファイルが途中で切れています";
    // Empties every band, so a missing timeline must come back as empty bands and not as 128
    // zeros.
    entries[5].second.bandFirings = {};
    entries[5].second.loudnessLufs = -70.0;
    {
        // Lives only to the end of this block; the lookups below go through a second connection
        // and can only be answered from the file.
        const auto cache = SongCache::open(file());
        ASSERT_TRUE(cache->working());
        cache->store(entries);
    }
    ASSERT_TRUE(std::filesystem::exists(file()));
    const auto cache = SongCache::open(file());
    std::vector<SongKey> keys;
    for (const auto& [key, facts] : entries) {
        keys.push_back(key);
        const auto found = cache->lookup(key);
        ASSERT_TRUE(found) << key.path;
        expectSameFacts(*found, facts);
    }
    // A key that was never stored, put last: the answers must match the keys by position, so a
    // miss has to hold its place as an empty entry. Seven keys give seven answers.
    keys.push_back(keyOf(99));
    const auto all = cache->lookup(keys);
    ASSERT_EQ(all.size(), keys.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ASSERT_TRUE(all[i]);
        expectSameFacts(*all[i], entries[i].second);
    }
    EXPECT_FALSE(all.back());
}

TEST_F(SongCacheTest, AChangedFileMissesAndItsNewFactsReplaceTheOld)
{
    const auto song = folder / "song.mp3";
    fixtures::writeBytes(song, "first version");
    // The key is read from the real file here, unlike keyOf, and must be taken before the rewrite
    // below.
    const auto before = SongKey::of(song.string());
    ASSERT_TRUE(before);
    EXPECT_FALSE(SongKey::of((folder / "missing.mp3").string()));

    const auto cache = SongCache::open(file());
    cache->store({{*before, sampleFacts(1)}});
    ASSERT_TRUE(cache->lookup(*before));

    // What a file's change looks like to the key: another size, or the same size at another time.
    fixtures::writeBytes(song, "second, longer version");
    // The text grows from 13 to 22 bytes, so this key differs by size even if both writes fall
    // within one tick of the file system's clock.
    const auto resized = SongKey::of(song.string());
    SongKey retimed = *before;
    // One nanosecond is enough for a miss, so times must be kept and compared at full precision.
    retimed.mtimeNs += 1;
    SongKey moved = *before;
    moved.path += ".moved";
    for (const SongKey& changed : {*resized, retimed, moved})
        EXPECT_FALSE(cache->lookup(changed)) << changed.path << " " << changed.size << " " << changed.mtimeNs;

    cache->store({{*resized, sampleFacts(2)}});
    // Both keys have the same path, so storing the new facts must replace the old entry and not
    // add a second one beside it.
    EXPECT_FALSE(cache->lookup(*before));
    const auto found = cache->lookup(*resized);
    ASSERT_TRUE(found);
    expectSameFacts(*found, sampleFacts(2));
}

TEST_F(SongCacheTest, ASongUnreadableForAReasonThatMayPassIsNotKeptAndItsEarlierFactsStay)
{
    const auto cache = SongCache::open(file());
    cache->store({{keyOf(0), sampleFacts(0)}});
    // Built from seed 1, so it differs from the facts already stored for song 0 and an overwrite
    // would be noticed.
    SongFacts held = sampleFacts(1);
    held.unreadableReason = "ほかのプログラムが使用中です";
    held.mayPass = true;
    // Held open elsewhere while the same bytes were read before, and a song never read before.
    cache->store({{keyOf(0), held}, {keyOf(2), held}, {keyOf(4), sampleFacts(4)}});
    // Three outcomes of one batch: song 0 keeps its earlier facts, song 2 stays unknown, and song
    // 4 is stored although the entries before it were passed over.
    const auto earlier = cache->lookup(keyOf(0));
    ASSERT_TRUE(earlier);
    expectSameFacts(*earlier, sampleFacts(0));
    EXPECT_FALSE(cache->lookup(keyOf(2)));
    const auto after = cache->lookup(keyOf(4));
    ASSERT_TRUE(after);
    expectSameFacts(*after, sampleFacts(4));
}

TEST_F(SongCacheTest, AnUnusableFileIsSetAsideAndANewCacheWorks)
{
    struct Case {
        // A plain function pointer, so the lambdas below cannot capture anything and get the file
        // as their argument.
        const char* name;
        void (*spoil)(const std::filesystem::path& file);
    };
    const Case cases[] = {
        {"random bytes",
         [](const std::filesystem::path& file) {
             // The fixed seed yields the same bytes on every run, so a failure can be repeated.
             std::mt19937 random(7);
             std::string bytes(20000, '\0');
             for (char& c : bytes)
                 c = static_cast<char>(random());
             fixtures::writeBytes(file, bytes);
         }},
        {"a truncated cache",
         [](const std::filesystem::path& file) {
             // Keeps the first third, with the SQLite header at its start, so the file still
             // begins like a database while later pages are gone.
             std::filesystem::resize_file(file, std::filesystem::file_size(file) / 3);
         }},
        {"another program's database",
         [](const std::filesystem::path& file) {
             // Without this, SQLite would open the existing cache and add the table to it.
             std::filesystem::remove(file);
             execute(file,
                     "CREATE TABLE accounts(name TEXT, balance REAL); INSERT INTO accounts VALUES('a', 1);");
         }},
        {"the cache of the single band strip (schema version 1)",
         [](const std::filesystem::path& file) { execute(file, "PRAGMA user_version = 1"); }},
        {"a later schema version",
         [](const std::filesystem::path& file) { execute(file, "PRAGMA user_version = 99"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also removes the .broken file left by the previous case; otherwise the check for it
        // below could pass on an old one.
        std::filesystem::remove_all(folder.path() / "ferionda");
        fill(300);
        // Whatever WAL pages remain belong to the old file and are dropped with it.
        c.spoil(file());
        const auto cache = SongCache::open(file());
        ASSERT_TRUE(cache->working());
        EXPECT_TRUE(std::filesystem::exists(file().string() + ".broken"));
        // fill stored this song, so a miss shows that the new cache starts empty. The same key is
        // then stored and found again.
        EXPECT_FALSE(cache->lookup(keyOf(1)));
        cache->store({{keyOf(1), sampleFacts(1)}});
        const auto found = cache->lookup(keyOf(1));
        ASSERT_TRUE(found);
        expectSameFacts(*found, sampleFacts(1));
    }
}

TEST_F(SongCacheTest, AFolderThatCannotBeMadeTurnsTheCacheOffWithoutStoppingTheRun)
{
    // A file where the cache's folder should be: not even root can make a folder under it.
    fixtures::writeBytes(folder / "ferionda", "not a folder");
    const auto cache = SongCache::open(file());
    EXPECT_FALSE(cache->working());
    // A cache that is off must still take calls: storing does nothing visible and lookups miss.
    cache->store({{keyOf(1), sampleFacts(1)}});
    EXPECT_FALSE(cache->lookup(keyOf(1)));
    // The batch form keeps one entry per key even when off, so callers may index the result by
    // key.
    const auto all = cache->lookup(std::vector<SongKey>{keyOf(1), keyOf(2)});
    EXPECT_EQ(all.size(), 2u);
    EXPECT_FALSE(all[0] || all[1]);
}

TEST_F(SongCacheTest, AReadOnlyFolderTurnsTheCacheOffWithoutStoppingTheRun)
{
    // Empty, and holding a cache from an earlier run: either way nothing can be written beside it.
    for (const bool earlierRun : {false, true}) {
        SCOPED_TRACE(earlierRun ? "a cache from an earlier run" : "no cache yet");
        std::filesystem::remove_all(file().parent_path());
        std::filesystem::create_directories(file().parent_path());
        if (earlierRun)
            fill(3);
        // Has to come after fill, which needs to write into this folder.
        const Unwritable folderGuard(file().parent_path());
        // Where the process can write regardless of permissions, the cache would work as usual and
        // the checks below would not apply.
        if (!folderGuard.held())
            GTEST_SKIP() << "this process can write into a folder made read-only";
        const auto cache = SongCache::open(file());
        EXPECT_FALSE(cache->working());
        cache->store({{keyOf(7), sampleFacts(7)}});
        EXPECT_FALSE(cache->lookup(keyOf(7)));
        // No file may appear in the empty folder, and the one from the earlier run must still be
        // there.
        EXPECT_EQ(std::filesystem::exists(file()), earlierRun);
    }
}

TEST_F(SongCacheTest, AWriteThatFailsMidRunTurnsTheCacheOffAndLookupsMiss)
{
    fill(3);
    // Opened while writing still works, so the failure meets a running cache and not the opening.
    const auto cache = SongCache::open(file());
    ASSERT_TRUE(cache->working());
    // Shows that song 1 can be found beforehand, so its miss at the end comes from the cache being
    // turned off.
    ASSERT_TRUE(cache->lookup(keyOf(1)));
    // The disk refuses every write from now on, as a full or read-only one does. (The shared-memory index
    // stays writable: it is mapped into memory, where a refused write is a crash, not an error; a full disk
    // never refuses it, its pages having been written out when it grew.)
    std::vector<std::unique_ptr<Unwritable>> guards;
    // SQLite keeps the log beside the database under the same name plus -wal. It has to exist
    // while the cache is open, which the check inside the loop confirms.
    for (const auto& name : {file(), std::filesystem::path(file().string() + "-wal"), file().parent_path()}) {
        ASSERT_TRUE(std::filesystem::exists(name)) << name;
        guards.push_back(std::make_unique<Unwritable>(name));
        if (!guards.back()->held())
            GTEST_SKIP() << "this process can write a file made read-only";
    }
    cache->store({{keyOf(8), sampleFacts(8)}});
    // store reports no error to its caller; working() is where the failure shows.
    EXPECT_FALSE(cache->working());
    EXPECT_FALSE(cache->lookup(keyOf(8)));
    EXPECT_FALSE(cache->lookup(keyOf(1)));
}

TEST_F(SongCacheTest, TwoGamesWritingAtOnceKeepEveryResultAndAHealthyFile)
{
    // Creates the cache file before the threads start, so they compete over writing and not over
    // creating it.
    fill(0);
    constexpr int kPerGame = 200;
    constexpr int kBatch = 10;
    // Each game opens its own cache on the shared file. A failed ASSERT in here ends only this
    // lambda, and the checks after the joins still run.
    const auto game = [&](int first) {
        const auto cache = SongCache::open(file());
        ASSERT_TRUE(cache->working());
        // The games take songs 0 to 199 and 200 to 399 in 20 batches of 10 each. The ranges do not
        // overlap, so a lost write leaves a song missing that the other game cannot have filled
        // in.
        for (int at = first; at < first + kPerGame; at += kBatch) {
            std::vector<std::pair<SongKey, SongFacts>> batch;
            for (int i = at; i < at + kBatch; ++i)
                batch.emplace_back(keyOf(i), sampleFacts(i));
            cache->store(batch);
            // Reading between writes, as the game's thread does while the worker stores.
            EXPECT_TRUE(cache->lookup(keyOf(at)));
        }
    };
    std::thread first(game, 0);
    std::thread second(game, kPerGame);
    first.join();
    second.join();

    const auto cache = SongCache::open(file());
    ASSERT_TRUE(cache->working());
    // A file set aside would mean that one game took the other's activity for damage.
    EXPECT_FALSE(std::filesystem::exists(file().string() + ".broken"));
    for (int i = 0; i < 2 * kPerGame; ++i) {
        const auto found = cache->lookup(keyOf(i));
        ASSERT_TRUE(found) << i;
        expectSameFacts(*found, sampleFacts(i));
    }
}

TEST(SongCachePath, FollowsXdgCacheHomeElseTheHomeFolder)
{
    struct Case {
        const char* xdg;
        std::string expected;
    };
#ifdef _WIN32
    // The account's local application data stands for ~/.cache there, and a path without a drive is not
    // absolute.
    const char* homeVariable = "LOCALAPPDATA";
    const std::string homeFolder = "C:\\Users\\player\\AppData\\Local";
    const std::string fallback = homeFolder + "\\ferionda\\library.sqlite";
    const std::vector<Case> cases{{"C:\\xdg", "C:\\xdg\\ferionda\\library.sqlite"},
                                  {"C:/xdg", "C:\\xdg\\ferionda\\library.sqlite"},
                                  {"/tmp/xdg", fallback},
                                  {"", fallback},
                                  {"relative/cache", fallback}};
#else
    const char* homeVariable = "HOME";
    const std::string homeFolder = "/home/player";
    const std::string fallback = "/home/player/.cache/ferionda/library.sqlite";
    // Only an absolute path is used; an empty or relative value falls back to the home folder.
    const std::vector<Case> cases{
        {"/tmp/xdg", "/tmp/xdg/ferionda/library.sqlite"}, {"", fallback}, {"relative/cache", fallback}};
#endif
    const char* home = std::getenv(homeVariable);
    // Copied at once, because changing the environment may invalidate the pointer getenv returned.
    const std::string savedHome = home ? home : "";
    const char* cache = std::getenv("XDG_CACHE_HOME");
    const std::string savedCache = cache ? cache : "";
    testsupport::setEnvironment(homeVariable, homeFolder);
    for (const Case& c : cases) {
        testsupport::setEnvironment("XDG_CACHE_HOME", c.xdg);
        // EXPECT and not ASSERT, so a mismatch does not skip the restoring of the environment at
        // the end.
        EXPECT_EQ(platform::Utf8FromPath(SongCache::defaultPath()), c.expected) << c.xdg;
    }
    // Removes the variable, a different case from the empty value in the table; both must lead to
    // the fallback.
    testsupport::setEnvironment("XDG_CACHE_HOME", std::nullopt);
    EXPECT_EQ(platform::Utf8FromPath(SongCache::defaultPath()), fallback);
    testsupport::setEnvironment(homeVariable, savedHome.c_str());
    // The old pointer serves only as a sign that the variable was set; its text comes from the
    // copy. If it was not set, it stays removed.
    if (cache)
        testsupport::setEnvironment("XDG_CACHE_HOME", savedCache.c_str());
}

} // namespace
