// Records per song: the best play kept across runs, a bad or unwritable record file never stopping the game
// nor losing what it held, and --records after real plays.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/Utf8Path.h"
#include "records/RecordStore.h"
#include "records/Records.h"
#include "replay/Replay.h"
#include "support/AudioFixtures.h"
#include "support/Environment.h"
#include "support/GameProcess.h"
#include "support/Unwritable.h"

namespace
{

namespace fs = std::filesystem;

// Size, rate and sample count are fixed, so two songs differ only by name and sample hash. The
// size, 123456, is the one the tests hand to forPlate beside the name.
replay::SongIdentity song(const std::string& name, std::uint64_t hash = 7)
{
    return {name, 123456, 44100, 4410000, hash};
}

PlayMark mark(int level, bool perfect = false, bool congratulations = false)
{
    return {level, perfect, congratulations};
}

// Read in binary so that the bytes compare exactly on each platform. A file that cannot be opened
// reads as an empty string.
std::string contents(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Sets XDG_DATA_HOME for a scope.
class DataHome
{
  public:
    // The old value is copied before the variable is overwritten, as the text getenv returns may
    // not outlive the change.
    explicit DataHome(const fs::path& folder)
    {
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            saved = old;
        testsupport::setEnvironment("XDG_DATA_HOME", platform::Utf8FromPath(folder));
    }
    ~DataHome()
    {
        if (saved)
            testsupport::setEnvironment("XDG_DATA_HOME", saved->c_str());
        else
            testsupport::setEnvironment("XDG_DATA_HOME", std::nullopt);
    }
    // A copy would put the variable back a second time, when its own scope ends.
    DataHome(const DataHome&) = delete;
    DataHome& operator=(const DataHome&) = delete;

  private:
    // Empty when the variable was unset, which the destructor tells apart from one set to an empty
    // string.
    std::optional<std::string> saved;
};

// GoogleTest builds a new fixture for each test, so each one starts with its own folder, no record
// file and no lines told. The file lies where a DataHome on the same folder leads the records
// functions and the game, so both ways reach one store.
class RecordStoreTest : public testing::Test
{
  protected:
    fs::path file() const { return folder.path() / "ferionda" / "records.sqlite"; }
    // Each call stands for a new run of the game on the same file. The callback holds this
    // fixture, so the store must not outlive it; lines from several opens gather in told until a
    // test clears it.
    std::unique_ptr<RecordStore> open()
    {
        return RecordStore::open(file(), [this](const std::string& line) { told.push_back(line); });
    }
    // A store from an earlier run: three plays of one song, each with a replay of some pages.
    void fill()
    {
        // The store closes when this function returns, so callers may cut, lock or protect the
        // file. The levels rise, which leaves a best of Lv3, three plays, and a last play at time
        // 1003.
        const auto store = open();
        for (int level = 1; level <= 3; ++level)
            ASSERT_TRUE(store->add(song("Earlier"), mark(level), 1000 + level,
                                   std::vector<std::uint8_t>(20000, static_cast<std::uint8_t>(level))));
    }

    fixtures::TempFolder folder;
    std::vector<std::string> told;
};

TEST_F(RecordStoreTest, TheBestPlayIsKeptWithItsReplayAndEveryPlayCountedAcrossRuns)
{
    struct Step {
        PlayMark played;
        // The panel says 新記録！, and the play's replay becomes the best one.
        bool newRecord;
        // Kept apart from newRecord because the first play at Lv0 stores its replay although no
        // record is announced.
        bool bestReplay;
        // The record after this play, not the play itself: the seventh step plays PERFECT alone,
        // yet its best also has CONGRATULATIONS from the sixth.
        PlayMark best;
    };
    // The first play sets the record whatever it reached, but Lv0 is no record to tell of; a tie is no
    // record; PERFECT beats CONGRATULATIONS at the same level, and both flags stay once reached.
    const Step steps[] = {
        {mark(0), false, true, mark(0)},
        {mark(0), false, false, mark(0)},
        {mark(3), true, true, mark(3)},
        {mark(2), false, false, mark(3)},
        {mark(3), false, false, mark(3)},
        {mark(10, false, true), true, true, mark(10, false, true)},
        {mark(10, true), true, true, mark(10, true, true)},
        {mark(4), false, false, mark(10, true, true)},
    };
    std::vector<std::uint8_t> bestBytes;
    {
        const auto store = open();
        ASSERT_TRUE(store->working());
        for (std::size_t i = 0; i < std::size(steps); ++i) {
            SCOPED_TRACE("play " + std::to_string(i));
            // Length and content both depend on the play's index, so the bytes tell whose replay
            // was kept: play 2 is 102 bytes of value 2.
            const std::vector<std::uint8_t> bytes(100 + i, static_cast<std::uint8_t>(i));
            EXPECT_EQ(store->add(song("曲 A"), steps[i].played, 5000 + static_cast<std::int64_t>(i), bytes),
                      steps[i].newRecord);
            // Plays that do not better the record leave this alone. After the loop it holds play
            // 6's 106 bytes, since play 7 reached only Lv4.
            if (steps[i].bestReplay)
                bestBytes = bytes;
            const SongRecord* record = store->forPlate("曲 A", 123456);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->best.level, steps[i].best.level);
            EXPECT_EQ(record->best.perfect, steps[i].best.perfect);
            EXPECT_EQ(record->best.congratulations, steps[i].best.congratulations);
            EXPECT_EQ(record->plays, static_cast<int>(i) + 1);
            EXPECT_EQ(store->bestReplay(song("曲 A")), bestBytes);
        }
        // Another song, and another version of the same file (other samples) beside it: a first play above
        // Lv0 is a new record.
        EXPECT_TRUE(store->add(song("B"), mark(1), 6000, {}));
        // Only the sample hash differs, 99 against 7, and that is enough for a separate record
        // with its own count of plays.
        EXPECT_TRUE(store->add(song("曲 A", 99), mark(5), 6001, {1, 2}));
    }
    // The first store closed with its scope, so what follows is read back from the file and not
    // from the memory of the store that wrote it.
    const auto store = open();
    const std::vector<SongRecord> all = store->all();
    ASSERT_EQ(all.size(), 3u);
    // The list does not go by time: B was last played at 6000, after the 5007 of the record that
    // follows it.
    EXPECT_EQ(all[0].song, song("B"));
    EXPECT_EQ(all[1].song, song("曲 A"));
    EXPECT_EQ(all[1].plays, static_cast<int>(std::size(steps)));
    // The time belongs to the latest play, even one below the best: eight plays from 5000 on end
    // at 5007, with the Lv4 play.
    EXPECT_EQ(all[1].lastPlayed, 5000 + static_cast<std::int64_t>(std::size(steps)) - 1);
    EXPECT_EQ(store->bestReplay(song("曲 A")), bestBytes);
    EXPECT_TRUE(store->bestReplay(song("B")).empty());
    // The plate knows only name and size: it shows the better of the two versions.
    ASSERT_NE(store->forPlate("曲 A", 123456), nullptr);
    // The version with hash 7 reached Lv10 with PERFECT and the one with hash 99 only Lv5, so the
    // flag shows which was chosen.
    EXPECT_TRUE(store->forPlate("曲 A", 123456)->best.perfect);
    EXPECT_EQ(store->forPlate("曲 A", 123457), nullptr);
    EXPECT_EQ(store->forPlate("C", 123456), nullptr);
    EXPECT_TRUE(told.empty());
}

TEST_F(RecordStoreTest, ABadFileIsKeptAsideWithOneLineAndANewStoreStarts)
{
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(18);
    std::string noise(5000, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    // Each case finds the aside name of the case before taken: older bad files are kept too.
    const std::string cases[] = {"random bytes", "truncated"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i]);
        // In the second case this removes the good store that the first case left, so fill()
        // starts anew. In the first case there is no file yet, which remove accepts.
        fs::remove(file());
        if (i == 0) {
            fs::create_directories(file().parent_path());
            fixtures::writeBytes(file(), noise);
        } else {
            fill();
            // The three replays of 20000 bytes make the file far longer than its header. Half of
            // it still begins as an SQLite file but lacks pages, unlike the noise, which is wrong
            // from its first byte.
            fs::resize_file(file(), fs::file_size(file()) / 2);
        }
        // Taken before the store opens, since opening moves the bad file away and puts a new one
        // under its name.
        const std::string bad = contents(file());
        told.clear();
        const auto store = open();
        EXPECT_TRUE(store->working());
        ASSERT_EQ(told.size(), 1u);
        // The first bad file takes the plain suffix. The second finds that name in use and gets a
        // number, starting at 2.
        const fs::path aside = i == 0 ? file().string() + ".bad" : file().string() + ".bad.2";
        EXPECT_NE(told[0].find(aside.string()), std::string::npos) << told[0];
        EXPECT_EQ(contents(aside), bad);
        EXPECT_TRUE(store->all().empty());
        EXPECT_TRUE(store->add(song("New"), mark(1), 1, {}));
        EXPECT_EQ(store->all().size(), 1u);
    }
    // Checked again after both cases: the second bad file must not have replaced the first.
    EXPECT_EQ(contents(file().string() + ".bad"), noise);
}

TEST_F(RecordStoreTest, AReadOnlyFolderLosesOnlyThisPlaysRecordWithOneLine)
{
    fill();
    const std::string before = contents(file());
    {
        // Both are guarded because SQLite also writes its journal beside the database. The store
        // below is declared after the guards, so it closes before they give the permissions back.
        const testsupport::Unwritable folderGuard(file().parent_path());
        const testsupport::Unwritable fileGuard(file());
        if (!folderGuard.held() || !fileGuard.held())
            GTEST_SKIP() << "this process can write into a folder made read-only";
        const auto store = open();
        // Lv9 would beat the stored Lv3, so false here means that the play was refused and not
        // that it was too low.
        EXPECT_FALSE(store->add(song("Earlier"), mark(9), 2000, {9}));
        EXPECT_FALSE(store->add(song("Other"), mark(9), 2001, {9}));
        EXPECT_LE(told.size(), 2u) << "at most one line from opening and one from writing";
        ASSERT_FALSE(told.empty());
    }
    // Compared byte for byte after the guards are gone: the refused plays changed nothing in the
    // file.
    EXPECT_EQ(contents(file()), before);
    const auto store = open();
    ASSERT_NE(store->forPlate("Earlier", 123456), nullptr);
    EXPECT_EQ(store->forPlate("Earlier", 123456)->best.level, 3);
    EXPECT_EQ(store->forPlate("Earlier", 123456)->plays, 3);
}

TEST_F(RecordStoreTest, ASecondGameHoldingTheFileCostsThePlaysWhileItHoldsAndTheRunSaysSoOnce)
{
    fill();
    const DataHome data(folder.path());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(platform::Utf8FromPath(file()).c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes SQLite's write lock at once, without waiting for a first write, so the plays
    // below meet a file that is already held.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    replay::Replay played;
    played.song = song("Earlier");
    // A play of no frames, hashed once before its first.
    played.checkpoints = {{0, 1, {}}};
    testing::internal::CaptureStderr();
    EXPECT_FALSE(records::countPlay(played, mark(8)));
    EXPECT_FALSE(records::countPlay(played, mark(9)));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("the game goes on"), std::string::npos) << said;

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // With the lock gone the next play is kept in the same process, and Lv9 beats the Lv3 from
    // fill().
    EXPECT_TRUE(records::countPlay(played, mark(9)));
    // The name is known but the size 0 does not match 123456, so the plate has no text.
    EXPECT_EQ(records::plateText("Earlier", 0), "");
    const SongRecord* record = records::current().forPlate("Earlier", 123456);
    ASSERT_NE(record, nullptr);
    // Three plays from fill() and the one just kept. The two refused while the file was held are
    // not added later.
    EXPECT_EQ(record->plays, 4);
    const auto kept = replay::decode(records::current().bestReplay(song("Earlier")).data(),
                                     records::current().bestReplay(song("Earlier")).size(), nullptr);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->song, song("Earlier"));
}

// Each way a store keeps no play is named for the result panel: a second program holding the file, a
// file the game may only read, a folder where no store can be made.
TEST_F(RecordStoreTest, APlayNotKeptNamesWhy)
{
    fill();
    {
        SCOPED_TRACE("held by another program");
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(platform::Utf8FromPath(file()).c_str(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        const auto store = open();
        // Opening succeeds although the file is held; the lock shows only when a play is added.
        EXPECT_TRUE(store->working());
        EXPECT_FALSE(store->readOnly());
        EXPECT_FALSE(store->add(song("Earlier"), mark(9), 2000, {9}));
        EXPECT_EQ(store->lastFault(), StoreFault::busy);
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        // The same store works again without being reopened, and a play that is kept clears the
        // fault of the one before.
        EXPECT_TRUE(store->add(song("Earlier"), mark(9), 2001, {9}));
        EXPECT_EQ(store->lastFault(), StoreFault::none);
    }
    {
        SCOPED_TRACE("a read-only file");
        // Only the file is guarded and its folder stays writable, so the fault comes from the file
        // alone.
        const testsupport::Unwritable guard(file());
        // An if and not a skip, so that the last case still runs where the guard cannot hold. Lv10
        // beats the Lv9 kept above, so a false cannot come from a low mark.
        if (guard.held()) {
            const auto store = open();
            EXPECT_TRUE(store->working());
            EXPECT_TRUE(store->readOnly());
            EXPECT_FALSE(store->add(song("Earlier"), mark(10), 2002, {9}));
            EXPECT_EQ(store->lastFault(), StoreFault::readOnly);
        }
    }
    {
        SCOPED_TRACE("no folder can be made for it");
        std::ofstream(folder.path() / "blocked") << "a file";
        // The parent of the path is a regular file, so no folder can be made there. The call still
        // returns a store object, which refuses plays and names the fault.
        const auto store = RecordStore::open(folder.path() / "blocked" / "records.sqlite",
                                             [this](const std::string& line) { told.push_back(line); });
        EXPECT_FALSE(store->working());
        EXPECT_FALSE(store->add(song("Earlier"), mark(9), 2003, {9}));
        EXPECT_EQ(store->lastFault(), StoreFault::unavailable);
    }
}

// --records on a store it cannot read fails with the reason as its one line; one it can only read lists it.
TEST(RecordsProgram, RecordsOnAStoreItCannotReadExitsWith1AndTheReason)
{
    fixtures::TempFolder folder;
    const DataHome data(folder.path());
    const fs::path file = folder.path() / "ferionda" / "records.sqlite";
    // The store is a temporary that closes at the end of this statement, so this process holds no
    // connection when the game starts.
    RecordStore::open(file, [](const std::string&) {})->add(song("Kept"), mark(4), 1800000000, {});
    const auto records = [] { return testsupport::runGame({"--records"}, {}, 60); };
    const auto lines = [](const std::string& text) { return std::count(text.begin(), text.end(), '\n'); };
    {
        SCOPED_TRACE("held exclusively by another program");
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(platform::Utf8FromPath(file).c_str(), &other), SQLITE_OK);
        // In the exclusive locking mode SQLite keeps its lock after a transaction ends, so the
        // ROLLBACK alone would not free the file; closing the connection does.
        ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        const auto run = records();
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_EQ(run.output.rfind("ferionda: ", 0), 0u) << run.output;
        EXPECT_NE(run.output.find("database is locked"), std::string::npos) << run.output;
        EXPECT_EQ(lines(run.output), 1) << run.output;
    }
    {
        SCOPED_TRACE("a read-only file");
        const testsupport::Unwritable guard(file);
        if (guard.held()) {
            const auto run = records();
            EXPECT_EQ(run.exitCode, 0) << run.output;
            // The fields are separated by tabs: name, level, a dash as neither flag was reached,
            // one play, then the time, which is left unchecked here.
            EXPECT_EQ(run.output.rfind("Kept\t4\t-\t1\t", 0), 0u) << run.output;
            EXPECT_EQ(lines(run.output), 1) << run.output;
        }
    }
    {
        SCOPED_TRACE("no folder can be made for it");
        // The folder has to go first, since the file that blocks it takes the same name.
        fs::remove_all(folder.path() / "ferionda");
        std::ofstream(folder.path() / "ferionda") << "a file";
        const auto run = records();
        EXPECT_EQ(run.exitCode, 1) << run.output;
        EXPECT_NE(run.output.find("cannot make the folder"), std::string::npos) << run.output;
        EXPECT_EQ(lines(run.output), 1) << run.output;
    }
}

TEST(RecordsProgram, TwoHeadlessPlaysToTheResultAreListedByRecords)
{
    fixtures::TempFolder folder;
    const DataHome data(folder.path());
    const auto records = [] { return testsupport::runGame({"--records"}); };
    // Before any play there is no record to list, which counts as success with no output and not
    // as an error.
    const auto empty = records();
    EXPECT_EQ(empty.exitCode, 0) << empty.output;
    EXPECT_EQ(empty.output, "");

    // The demo song from the title, left alone until its last life is lost and the result shows.
    std::ofstream(folder / "play.input") << "5 Z\n20 Z\n";
    // Both runs use the same script and end at Lv0, so the second is a tie: it raises the count to
    // 2 and leaves the first replay in place.
    for (int play = 0; play < 2; ++play) {
        const auto run = testsupport::runGame(
            {"--headless", "--frames", "4000", "--input", (folder / "play.input").string()});
        ASSERT_EQ(run.exitCode, 0) << run.output;
    }
    const auto listed = records();
    EXPECT_EQ(listed.exitCode, 0) << listed.output;
    // The last two characters are the start of the year, so the prefix reaches into the time
    // without depending on the day of the run.
    const std::string prefix = "Ferionda Demo - Brass Machinery\t0\t-\t2\t20";
    EXPECT_EQ(listed.output.rfind(prefix, 0), 0u) << listed.output;
    // One line ending in an ISO date and time in UTC.
    ASSERT_EQ(std::count(listed.output.begin(), listed.output.end(), '\n'), 1) << listed.output;
    // The century's two digits are in the prefix and in the sample time as well, so they are taken
    // off once.
    EXPECT_EQ(listed.output.size(), prefix.size() - 2 + std::string("2026-12-14T02:40:12Z\n").size());
    // The last character is the newline, so the one before it must be the UTC mark.
    EXPECT_EQ(listed.output[listed.output.size() - 2], 'Z');

    // The best play's replay is the first one, finished, of the same song.
    const auto store = RecordStore::open(folder / "ferionda" / "records.sqlite", [](const std::string&) {});
    ASSERT_EQ(store->all().size(), 1u);
    const auto bytes = store->bestReplay(store->all().front().song);
    std::string error;
    const auto kept = replay::decode(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(kept) << error;
    // The 4000 frames are enough for the play to reach its result, so its replay is marked
    // finished.
    EXPECT_TRUE(kept->finished);
    EXPECT_EQ(kept->song, store->all().front().song);
}

} // namespace
