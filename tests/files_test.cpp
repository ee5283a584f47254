/*
 * Checks the platform layer's folder enumeration, file reading and data path lookup against real
 * files on disk. Except for the last test, each works in a fresh scratch folder made by one shared
 * fixture; the three suite names are aliases of that class, so they group the tests without
 * changing their setup. Tests fill the folder with writeFile and compare what the platform calls
 * answer, enumerate turning a whole find session into a list and rawOrder giving the system's own
 * listing as reference. Handles go through open or find first, then read or next, then close, and
 * -1 stands for a failed open. The last test runs in a child process because it has to end that
 * process.
 */
#include "platform/system/Files.h"
#include "platform/system/Utf8Path.h"
#include "support/AudioFixtures.h"
#include "support/SharedFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// A scratch folder under the system's temporary folder, removed afterwards.
class ScratchFolder : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The counter separates the folders of one process, the random number those of test
        // processes running at the same time.
        static int made = 0;
        root = fs::temp_directory_path() /
               ("ferionda_files_" + std::to_string(++made) + "_" + std::to_string(std::random_device{}()));
        // create_directories returns true only when it made something new, so a leftover folder of
        // the same name stops the test instead of mixing old files into its listings.
        ASSERT_TRUE(fs::create_directories(root));
    }
    void TearDown() override { fs::remove_all(root); }

    void writeFile(const std::string& name, const std::string& content = "x")
    {
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file has its full size before the test goes on. Binary mode keeps the byte count equal
        // to content.size() on Windows too. The parent folder must exist already, since a stream
        // creates none.
        std::ofstream(root / name, std::ios::binary) << content;
    }

    // The names the system's listing gives, in its order: the order the enumeration must keep.
    std::vector<std::string> rawOrder()
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(root))
            names.push_back(platform::Utf8FromPath(entry.path().filename()));
        return names;
    }

    struct Entry {
        std::string fileName;
        std::string nativeName;
        bool isDirectory;
    };

    std::vector<Entry> enumerate(const std::string& pattern)
    {
        std::vector<Entry> entries;
        platform::FindData data;
        int find = platform::FindFirstFileA(pattern, &data);
        // No match and a missing folder both end here with an empty list, and there is no handle
        // to close.
        if (find == -1)
            return entries;
        // The first find has already filled data, so the entry is stored before the next one is
        // asked for. Each round overwrites data, hence the copies into Entry.
        do {
            entries.push_back({data.fileName, data.nativeName, data.isDirectory});
        } while (platform::FindNextFileA(find, &data));
        EXPECT_EQ(platform::FindClose(find), 0);
        return entries;
    }

    fs::path root;
};

using FolderEnumeration = ScratchFolder;

TEST_F(FolderEnumeration, ListsMatchingEntriesInTheFoldersOrderWithBothSeparators)
{
    // The names cover one rule each: upper case still matches, x.mp3.old shows that the pattern
    // must reach the end of the name, and the folder c.mp3 is listed like a file but flagged as a
    // directory.
    writeFile("b.mp3");
    writeFile("a.mp3");
    writeFile("SONG.MP3");
    writeFile("notes.txt");
    writeFile("x.mp3.old");
    fs::create_directory(root / "c.mp3");

    // Built by leaving names out of the system's listing rather than written down, because the
    // order of a directory listing is unspecified and differs between file systems.
    std::vector<std::string> expected;
    for (const auto& name : rawOrder()) {
        if (name != "notes.txt" && name != "x.mp3.old")
            expected.push_back(name);
    }
    for (const std::string& pattern : {root.string() + "\\*.mp3", root.string() + "/*.mp3"}) {
        auto entries = enumerate(pattern);
        std::vector<std::string> names;
        for (const auto& entry : entries) {
            names.push_back(entry.fileName);
            EXPECT_EQ(entry.isDirectory, entry.fileName == "c.mp3") << entry.fileName;
        }
        EXPECT_EQ(names, expected) << pattern;
    }
}

TEST_F(FolderEnumeration, MatchesQuestionMarksAndStarsCaseBlind)
{
    writeFile("track01.mp3");
    writeFile("track2.mp3");
    writeFile("Track10.Mp3");
    auto names = [&](const std::string& pattern) {
        std::vector<std::string> found;
        for (const auto& entry : enumerate(root.string() + "/" + pattern))
            found.push_back(entry.fileName);
        // Sorting makes the expectations independent of the listing order. Upper case sorts before
        // lower case by byte value, so Track10.Mp3 comes first.
        std::sort(found.begin(), found.end());
        return found;
    };
    // Each question mark takes exactly one character: track01 and Track10 have two after "track",
    // while track2 has one and drops out.
    EXPECT_EQ(names("track??.mp3"), (std::vector<std::string>{"Track10.Mp3", "track01.mp3"}));
    EXPECT_EQ(names("T*2*"), (std::vector<std::string>{"track2.mp3"}));
    EXPECT_EQ(names("*"), (std::vector<std::string>{"Track10.Mp3", "track01.mp3", "track2.mp3"}));
    EXPECT_TRUE(names("*.wav").empty());
}

TEST_F(FolderEnumeration, FailsForAMissingFolderOrNoMatch)
{
    platform::FindData data;
    EXPECT_EQ(platform::FindFirstFileA(root.string() + "/missing/*.mp3", &data), -1);
    EXPECT_EQ(platform::FindFirstFileA(root.string() + "/*.mp3", &data), -1);
    EXPECT_FALSE(platform::FindNextFileA(-1, &data));
    EXPECT_EQ(platform::FindClose(-1), -1);
}

TEST_F(FolderEnumeration, FollowsSymbolicLinksToFolders)
{
    fs::create_directory(root / "real");
    // Only the link's name ends in .mp3, so the single entry below must be the link, and its
    // directory flag must come from the folder it points to.
    if (!fixtures::makeSymbolicLink(root / "real", root / "linked.mp3"))
        GTEST_SKIP()
            << "this system makes no symbolic links here (Wine 8 answers that it made one and makes none)";
    auto entries = enumerate(root.string() + "/*.mp3");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(entries[0].isDirectory);
}

TEST_F(FolderEnumeration, ShowsNamesThatAreNotUtf8ReadablyAndKeepsTheirBytes)
{
#ifdef _WIN32
    GTEST_SKIP() << "names on Windows are UTF-16: no name on disk holds bytes that are not UTF-8";
#endif
    const std::string cp932 = "\x83\x65\x83\x58\x83\x67.mp3"; // "テスト.mp3" as written on Windows
    const std::string broken = "a\xFF\x80z.mp3";              // neither UTF-8 nor CP932
    const std::string utf8 = "曲.mp3";
    // Maps the bytes on disk to the name to show. In the broken name each of the two undecodable
    // bytes becomes one U+FFFD, written here as its three UTF-8 bytes.
    std::map<std::string, std::string> shownFor{
        {cp932, "テスト.mp3"}, {broken, "a\xEF\xBF\xBD\xEF\xBF\xBDz.mp3"}, {utf8, utf8}};
    // Each file contains its own raw name, which makes the sizes 10, 8 and 7 bytes; opening the
    // wrong file would show up as a wrong size.
    for (const auto& [raw, shown] : shownFor)
        writeFile(raw, raw);

    auto entries = enumerate(root.string() + "/*.mp3");
    ASSERT_EQ(entries.size(), shownFor.size());
    for (const auto& entry : entries) {
        // Asserted before the lookup below, since operator[] would quietly insert an empty name
        // for an unknown key.
        ASSERT_TRUE(shownFor.count(entry.nativeName)) << entry.nativeName;
        EXPECT_EQ(entry.fileName, shownFor[entry.nativeName]);
        // The raw name opens the file.
        std::string path = root.string() + "/" + entry.nativeName;
        EXPECT_EQ(platform::FileRead_size(path), static_cast<std::int64_t>(entry.nativeName.size()));
    }
}

TEST_F(FolderEnumeration, FindsTheGameFolderThroughARelativePattern)
{
    writeFile("one.mp3");
    // The working folder belongs to the whole process. It is put back before the first ASSERT,
    // which could otherwise leave the test early with the process still inside the folder that
    // TearDown removes.
    auto previous = fs::current_path();
    fs::current_path(root);
    auto entries = enumerate(".\\*.mp3");
    auto bare = enumerate("*.mp3");
    fs::current_path(previous);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].fileName, "one.mp3");
    EXPECT_EQ(bare.size(), 1u);
}

using FileReading = ScratchFolder;

TEST_F(FileReading, ReadsAWholeFileInPieces)
{
    writeFile("data.bin", "0123456789");
    std::string path = (root / "data.bin").string();
    EXPECT_EQ(platform::FileRead_size(path), 10);
    int file = platform::FileRead_open(path, false);
    ASSERT_NE(file, -1);
    char buffer[8] = {};
    EXPECT_EQ(platform::FileRead_read(buffer, 6, file), 6);
    EXPECT_EQ(std::string(buffer, 6), "012345");
    // Only 4 of the 10 bytes are left after the first 6, so a request for 8 returns 4. The
    // buffer's later bytes still hold the earlier read; the returned count tells how many are
    // valid.
    EXPECT_EQ(platform::FileRead_read(buffer, 8, file), 4);
    EXPECT_EQ(std::string(buffer, 4), "6789");
    // The end of the file gives 0, distinct from the -1 of a bad handle.
    EXPECT_EQ(platform::FileRead_read(buffer, 8, file), 0);
    EXPECT_EQ(platform::FileRead_close(file), 0);
    // A closed handle is dead.
    EXPECT_EQ(platform::FileRead_read(buffer, 1, file), -1);
    EXPECT_EQ(platform::FileRead_close(file), -1);
}

// Every spelling of one path reaches the file: relative or absolute, through "." and "..". (On Windows the
// game opens files by the extended form of their path, where the system resolves none of these itself.)
TEST_F(FileReading, EverySpellingOfAPathReachesTheFile)
{
    // The folder has to exist: POSIX systems walk through "sub" before applying "..", so the path
    // would fail without it.
    fs::create_directories(root / "sub");
    writeFile("data.bin", "0123456789");
    const std::string absolute = platform::Utf8FromPath(root);
    const fixtures::WorkingDirectory inside(root);
    for (const std::string& path :
         {std::string("data.bin"), std::string("./data.bin"), std::string("sub/../data.bin"),
          std::string("sub/./../sub/../data.bin"), absolute + "/sub/../data.bin", absolute + "/./data.bin"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(platform::FileRead_size(path), 10);
        const int file = platform::FileRead_open(path, false);
        ASSERT_NE(file, -1);
        char buffer[16] = {};
        EXPECT_EQ(platform::FileRead_read(buffer, 16, file), 10);
        EXPECT_EQ(platform::FileRead_close(file), 0);
    }
}

TEST_F(FileReading, FailsOnMissingFilesFoldersAndBadHandles)
{
    char buffer[4];
    EXPECT_EQ(platform::FileRead_size((root / "missing").string()), -1);
    EXPECT_EQ(platform::FileRead_open((root / "missing").string(), false), -1);
    EXPECT_EQ(platform::FileRead_size(root.string()), -1);
    EXPECT_EQ(platform::FileRead_open(root.string(), false), -1);
    EXPECT_EQ(platform::FileRead_read(buffer, 4, -1), -1);
    EXPECT_EQ(platform::FileRead_close(-1), -1);
    // A handle of another kind names no file.
    platform::FindData data;
    // The pattern needs a match, or there would be no valid find handle to pass to the read.
    writeFile("a.mp3");
    int find = platform::FindFirstFileA(root.string() + "/*.mp3", &data);
    ASSERT_NE(find, -1);
    EXPECT_EQ(platform::FileRead_read(buffer, 4, find), -1);
    // The refused read must leave the find handle open, so closing it still succeeds.
    EXPECT_EQ(platform::FindClose(find), 0);
}

using DataPaths = ScratchFolder;

// The build folder keeps dat/ and PlayList/ beside the binary, an installed game in the prefix's
// share/ferionda; the working folder comes first, beside the binary second, the prefix last.
TEST_F(DataPaths, ResolveInTheWorkingFolderThenBesideTheBinaryThenTheInstalledData)
{
    for (const char* file :
         {"build/game/dat/a.png", "build/game/PlayList/song.mp3", "prefix/share/ferionda/dat/a.png",
          "prefix/share/ferionda/PlayList/song.mp3", "prefix/share/ferionda/dat/both.png",
          "prefix/bin/dat/both.png", "work/dat/local.png"}) {
        fs::create_directories((root / file).parent_path());
        writeFile(file);
    }
    // Used as the working folder where the lookup must fall through to the later places.
    fs::create_directories(root / "empty");
    const fs::path work = root / "work";
    const fs::path empty = root / "empty";
    const fs::path build = root / "build/game";
    const fs::path bin = root / "prefix/bin";
    const fs::path share = root / "prefix/share/ferionda";
    struct Case {
        std::string path;
        fs::path working;
        fs::path exe;
        std::string expected;
    };
    // Every answer keeps to the system's separator, whatever the parts were written with.
    const auto shown = [](fs::path path) { return platform::Utf8FromPath(path.make_preferred()); };
    // Never created on disk: an absolute path has to come back as it is, without a search.
    const fs::path absolute = root / "abs/dat/a.png";
    // From prefix/bin, dat/a.png is missing beside the binary and is found in share/ferionda,
    // while both.png exists in both places and the one beside the binary wins. A hit in the
    // working folder stays relative, as local.png shows. A path found nowhere, or an empty binary
    // folder, gives back the path asked for.
    const Case cases[] = {
        {"dat/a.png", empty, build, shown(build / "dat/a.png")},
        {"PlayList", empty, build, shown(build / "PlayList")},
        {"dat/a.png", empty, bin, shown(share / "dat/a.png")},
        {"PlayList", empty, bin, shown(share / "PlayList")},
        {"dat/both.png", empty, bin, shown(bin / "dat/both.png")},
        {"dat/local.png", work, bin, shown("dat/local.png")},
        {"dat/local.png", work, build, shown("dat/local.png")},
        {"dat/none.png", empty, bin, shown("dat/none.png")},
        {"dat/a.png", empty, fs::path{}, shown("dat/a.png")},
        {platform::Utf8FromPath(absolute), empty, bin, shown(absolute)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " from " + c.exe.string());
        EXPECT_EQ(platform::ResolvePathFrom(c.path, c.working, c.exe), c.expected);
    }
}

// A thread still running at exit (the song analysis worker, decoding a song when the game quits) may
// resolve paths while exit destroys the statics: the binary's folder must not be one of them. Without
// sanitizers the freed read mostly goes unseen; ASan and ThreadSanitizer fail the exit.
TEST(DataPathsDeathTest, ResolvingStaysSafeOnAThreadStillRunningAtExit)
{
    // This style runs the test binary again for the child instead of only forking, so the child
    // does not inherit a copy of a process that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atomic<bool> resolved = false;
            std::thread([&resolved] {
                // Endless and detached, so the thread is still resolving while exit destroys the
                // statics. Its reference to resolved stays valid because std::exit does not unwind
                // the stack.
                for (;;) {
                    platform::ResolvePath("dat/none.png");
                    // Set after a full call, so the main thread exits only once whatever the first
                    // resolution sets up is in place.
                    resolved = true;
                }
            }).detach();
            while (!resolved)
                std::this_thread::yield();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
