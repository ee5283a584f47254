// The song library piece by piece: the order, the shown names, the folder scan, the settings' folders and the
// --list-songs verb.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "library/ListSongs.h"
#include "library/NaturalOrder.h"
#include "library/SongCache.h"
#include "library/SongFileName.h"
#include "library/SongFolders.h"
#include "library/SongKey.h"
#include "library/SongLibrary.h"
#include "library/SongScanner.h"
#include "settings/SettingsFile.h"
#include "support/AudioFixtures.h"
#include "support/Environment.h"
#include "support/FolderChange.h"
#include "support/GameProcess.h"
#include "support/SharedFiles.h"
#include "support/Unprivileged.h"

namespace fs = std::filesystem;

namespace
{

// Sets an environment variable for the life of the object, then puts the old value back.
class ScopedEnvironment
{
  public:
    ScopedEnvironment(const char* name, const std::string& value) : name(name)
    {
        if (const char* old = std::getenv(name))
            saved = old;
        testsupport::setEnvironment(name, value.c_str());
    }
    ~ScopedEnvironment()
    {
        if (saved)
            testsupport::setEnvironment(name, saved->c_str());
        else
            testsupport::setEnvironment(name, std::nullopt);
    }

  private:
    const char* name;
    std::optional<std::string> saved;
};

// The XDG folders of one test, inside a fresh folder: data, config and cache.
struct PlayerFolders {
    PlayerFolders()
        : data("XDG_DATA_HOME", (root / "data").string()),
          config("XDG_CONFIG_HOME", (root / "config").string()),
          cache("XDG_CACHE_HOME", (root / "cache").string())
    {
    }
    void writeSettings(const std::string& text) const
    {
        fs::create_directories(root / "config/ferionda");
        fixtures::writeBytes(root / "config/ferionda/settings.ini", text);
    }
    fixtures::TempFolder root;
    ScopedEnvironment data;
    ScopedEnvironment config;
    ScopedEnvironment cache;
};

std::vector<std::string> paths(const std::vector<ScannedSong>& songs, const fs::path& under)
{
    std::vector<std::string> found;
    for (const ScannedSong& song : songs)
        found.push_back(fs::path(song.path).lexically_relative(under).generic_string());
    return found;
}

// A path as the game shows it: with the system's separator throughout.
std::string shown(fs::path path)
{
    return path.make_preferred().string();
}

TEST(NaturalOrder, NumbersCompareByValueLettersWithoutCase)
{
    // Each pair in order, then the same pair reversed.
    const std::vector<std::pair<std::string, std::string>> ordered{
        {"Track 2", "Track 10"},
        {"track 9", "Track 10"},
        {"a", "B"},
        {"A", "b"},
        {"Song", "Song 1"},
        {"1", "a"},
        {"x 99", "x 100"},
        {"x 0099", "x 100"},
        {"99999999999999999999998", "99999999999999999999999"},
        {"9", "99999999999999999999999999999"},
        {"Track 2b", "Track 2c"},
        {"Track 2", "Track 2b"},
        {"v1.9", "v1.10"},
        {"Z", "\xE3\x81\x82"}, // ASCII before any UTF-8 letter, whatever the locale
        {"\xE3\x81\x82", "\xE3\x81\x84"},
    };
    for (const auto& [first, second] : ordered) {
        SCOPED_TRACE(first + " < " + second);
        EXPECT_LT(naturalOrder::compare(first, second), 0);
        EXPECT_GT(naturalOrder::compare(second, first), 0);
    }
    // Alike but for case or leading zeros: the path breaks the tie.
    for (const auto& [a, b] : std::vector<std::pair<std::string, std::string>>{
             {"Track 7", "track 7"}, {"Track 007", "Track 7"}, {"", ""}, {"0", "00"}}) {
        SCOPED_TRACE(a + " ~ " + b);
        EXPECT_EQ(naturalOrder::compare(a, b), 0);
    }
}

TEST(SongFileName, ShownNameAndFormatForEveryExtensionInAnyCase)
{
    struct Case {
        std::string file;
        std::optional<std::string> shown;
        std::string format;
    };
    const std::vector<Case> cases{
        // MP3 keeps its rule: cut at the first ".mp3" in any case.
        {"Song A.mp3", "Song A", "MP3"},
        {"Song A.MP3", "Song A", "MP3"},
        {"x.mp3.old.mp3", "x", "MP3"},
        {"Mixed.Mp3.bak.mP3", "Mixed", "MP3"},
        {".mp3", "", "MP3"},
        // The others: the name without its extension only.
        {"Live.ogg", "Live", "Ogg Vorbis"},
        {"Live.OGG", "Live", "Ogg Vorbis"},
        {"Live.oga", "Live", "Ogg Vorbis"},
        {"Live.OgA", "Live", "Ogg Vorbis"},
        {"Voice.opus", "Voice", "Opus"},
        {"Voice.OPUS", "Voice", "Opus"},
        {"a.b.flac", "a.b", "FLAC"},
        {"a.mp3.FLAC", "a.mp3", "FLAC"},
        {"Take.Flac", "Take", "FLAC"},
        {"Take.wav", "Take", "WAV"},
        {"Take.WAV", "Take", "WAV"},
        {".flac", "", "FLAC"},
        // Not songs.
        {"song.m4a", std::nullopt, ""},
        {"song.mp3.part", std::nullopt, ""},
        {"flac", std::nullopt, ""},
        {"song.wave", std::nullopt, ""},
        {"song.ogg ", std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto parsed = SongFileName::parse(c.file);
        ASSERT_EQ(parsed.has_value(), c.shown.has_value());
        if (parsed) {
            EXPECT_EQ(parsed->shownName, *c.shown);
            EXPECT_EQ(parsed->format, c.format);
        }
    }
}

class SongScan : public ::testing::Test
{
  protected:
    fs::path song(const std::string& relative)
    {
        const fs::path path = root / relative;
        fs::create_directories(path.parent_path());
        fixtures::writeBytes(path, relative);
        return path;
    }
    SongScanner::Result scan(const std::vector<fs::path>& folders)
    {
        std::vector<std::string> given;
        for (const auto& folder : folders)
            given.push_back(folder.string());
        return SongScanner::scan(given);
    }

    fixtures::TempFolder top;
    fs::path root = top / "music";
};

TEST_F(SongScan, ReadsSubfoldersInNaturalOrderEachFileOnce)
{
    song("Track 10.flac");
    song("track 2.MP3");
    song("Disc 1/Track 1.ogg");
    song("Disc 1/cover.jpg");
    song("Disc 2/deeper/Track 3.opus");
    song("a.wav");
    // The same name in two folders: the path breaks the tie.
    song("z/Same.mp3");
    song("b/Same.mp3");
    // A link to a song inside the folder, and a hard link: the same file, listed once under its own name.
    // Where the system makes no symbolic links (Wine), the same list holds without them.
    fixtures::makeSymbolicLink("../a.wav", root / "Disc 1/link to a.wav");
    fs::create_hard_link(root / "Track 10.flac", root / "Disc 2/hard.flac");
    // A link to a folder inside, and one making a loop: each folder is read once.
    fixtures::makeSymbolicLink("../Disc 2", root / "Disc 1/to disc 2");
    fixtures::makeSymbolicLink("..", root / "Disc 2/deeper/up");
    // A link to a folder out of the folder is not followed.
    const fs::path outside = top / "outside";
    fs::create_directories(outside);
    fixtures::writeBytes(outside / "Outside.mp3", "x");
    fixtures::makeSymbolicLink(outside, root / "out");

    const auto result = scan({root, root / "Disc 1"});
    EXPECT_EQ(paths(result.songs, root),
              (std::vector<std::string>{"a.wav", "Disc 2/hard.flac", "b/Same.mp3", "z/Same.mp3",
                                        "Disc 1/Track 1.ogg", "track 2.MP3", "Disc 2/deeper/Track 3.opus"}))
        << "Track 10.flac and Disc 2/hard.flac are one file, reached first under Disc 2 ('D' < 'T')";
    std::vector<std::string> names;
    for (const auto& s : result.songs)
        names.push_back(s.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"a", "hard", "Same", "Same", "Track 1", "track 2", "Track 3"}));
    // Every folder read once, and the same folder given twice is not read again.
    std::set<std::string> folders(result.folders.begin(), result.folders.end());
    EXPECT_EQ(folders.size(), result.folders.size());
    EXPECT_EQ(folders.size(), 6u);
}

// A link to a song is followed wherever the song is, as it cannot make a loop; the song is listed once
// however many links lead to it. A link to a folder outside stays unfollowed.
TEST_F(SongScan, ALinkToASongOutsideTheFolderIsListedOnce)
{
    const fs::path outside = top / "elsewhere";
    song("in.mp3");
    fs::create_directories(outside / "sub");
    fixtures::writeBytes(outside / "Outside.mp3", "x");
    fixtures::writeBytes(outside / "sub" / "Deep.mp3", "x");
    if (!fixtures::makeSymbolicLink(outside / "Outside.mp3", root / "Outside.mp3"))
        GTEST_SKIP() << "this system makes no symbolic links";
    ASSERT_TRUE(fixtures::makeSymbolicLink(outside / "Outside.mp3", root / "again.mp3"));
    ASSERT_TRUE(fixtures::makeSymbolicLink(outside / "sub", root / "sub"));
    const auto result = scan({root});
    EXPECT_EQ(paths(result.songs, root), (std::vector<std::string>{"in.mp3", "Outside.mp3"}));
}

TEST_F(SongScan, ReadsEightLevelsDownOfAFiftyLevelNest)
{
    fs::path folder = root;
    for (int level = 0; level <= 50; ++level) {
        fs::create_directories(folder);
        fixtures::writeBytes(folder / ("Level " + std::to_string(level) + ".mp3"), "x");
        folder /= "d";
    }
    const auto result = scan({root});
    ASSERT_EQ(result.songs.size(), static_cast<std::size_t>(SongScanner::kMaxDepth + 1));
    for (int level = 0; level <= SongScanner::kMaxDepth; ++level)
        EXPECT_EQ(result.songs[static_cast<std::size_t>(level)].name, "Level " + std::to_string(level));
}

TEST_F(SongScan, FiveThousandEmptyFlacFilesAreListedWithoutHanging)
{
    fs::create_directories(root);
    for (int i = 0; i < 5000; ++i)
        fixtures::writeBytes(root / ("Empty " + std::to_string(i) + ".flac"), "");
    const auto result = scan({root});
    ASSERT_EQ(result.songs.size(), 5000u);
    EXPECT_EQ(result.songs[2].name, "Empty 2");
    EXPECT_EQ(result.songs[10].name, "Empty 10");
    EXPECT_EQ(result.songs.back().name, "Empty 4999");
}

TEST_F(SongScan, FoldersThatCannotBeReadAreSkipped)
{
    song("Open.mp3");
    song("locked/Hidden.mp3");
    fs::permissions(root / "locked", fs::perms::none);
    const bool root_user = ::access((root / "locked").string().c_str(), R_OK) == 0;
    const auto result = scan({root, top / "missing", root / "Open.mp3"});
    fs::permissions(root / "locked", fs::perms::owner_all);
    std::vector<std::string> expected{"Open.mp3"};
    if (root_user)
        expected.insert(expected.begin(), "locked/Hidden.mp3");
    EXPECT_EQ(paths(result.songs, root), expected) << (root_user ? "run as root: the folder reads" : "");
}

// A folder the game may not enter is named on standard error, once in a run however often it is scanned;
// permission bits do not stop root, so the scans run as another user there.
TEST_F(SongScan, AFolderThatCannotBeEnteredIsNamedOnce)
{
#ifdef _WIN32
    GTEST_SKIP() << "no permission bits on Windows, and no child process can run a function of this one";
#endif
    song("Open.mp3");
    song("locked/Hidden.mp3");
    const fs::path closed = top / "closed";
    fs::create_directories(closed);
    fs::permissions(root / "locked", fs::perms::none);
    fs::permissions(closed, fs::perms::none);
    const int answer = testsupport::runUnprivileged([&] {
        testing::internal::CaptureStderr();
        const auto first = scan({root, closed});
        const auto again = scan({root, closed});
        const std::string told = testing::internal::GetCapturedStderr();
        std::fprintf(stderr, "%s", told.c_str());
        const auto count = [&](const std::string& text) {
            std::size_t found = 0;
            for (auto at = told.find(text); at != std::string::npos; at = told.find(text, at + 1))
                ++found;
            return found;
        };
        const bool once = count((root / "locked").string() + ":") == 1 && count(closed.string() + ":") == 1 &&
                          std::count(told.begin(), told.end(), '\n') == 2;
        return once && paths(first.songs, root) == std::vector<std::string>{"Open.mp3"} &&
                       paths(again.songs, root) == std::vector<std::string>{"Open.mp3"}
                   ? 0
                   : 1;
    });
    fs::permissions(root / "locked", fs::perms::owner_all);
    fs::permissions(closed, fs::perms::owner_all);
    EXPECT_EQ(answer, 0);
}

// Every entry under a folder with its kind, permissions, size and modification time, links not followed.
std::map<std::string, std::tuple<int, unsigned, std::uintmax_t, fs::file_time_type>>
listing(const fs::path& folder)
{
    std::map<std::string, std::tuple<int, unsigned, std::uintmax_t, fs::file_time_type>> entries;
    const auto add = [&](const fs::path& path) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(path, error);
        if (error)
            return;
        const bool file = status.type() == fs::file_type::regular;
        entries[path.string()] = {static_cast<int>(status.type()),
                                  static_cast<unsigned>(status.permissions()), file ? fs::file_size(path) : 0,
                                  fs::last_write_time(path, error)};
    };
    add(folder);
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        add(entry.path());
    return entries;
}

// The settings' folders, the player's own PlayList made at first start, and the library over them; then
// --list-songs in the real program on the same folders, and nothing written into any music folder.
class LibraryFolders : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        fs::create_directories(game / "PlayList");
        fs::create_directories(music / "Album");
        fixtures::writeMp3(game / "PlayList/Track 10.mp3", fixtures::tone(44100 * 3, 2, 44100, 440.0, 0.3),
                           64, 9);
        fixtures::writeMp3(music / "Album/track 2.MP3", fixtures::tone(22050, 2, 44100, 660.0, 0.3), 64, 9);
        fixtures::writeWav(music / "Tone.WAV", fixtures::tone(48000 * 2, 2, 48000, 330.0, 0.3));
        fixtures::writeBytes(music / "Broken.mp3", std::string(3000, 'x'));
        fixtures::writeBytes(music / "Later.flac", "");
        folders.writeSettings("; the player's music\nmusic_folders = " + music.string() +
                              "; ~/not there\n    " + (top / "second").string() + "\n");
        fs::create_directories(top / "second");
    }

    PlayerFolders folders;
    fixtures::TempFolder top;
    fs::path game = top / "game";
    fs::path music = top / "music";
};

TEST_F(LibraryFolders, TheSettingsListFoldersAndThePlayerFolderIsMadeOnce)
{
    const auto settings = SettingsFile::read(SettingsFile::defaultPath());
    ASSERT_TRUE(settings);
    EXPECT_EQ(settings->list("music_folders"),
              (std::vector<std::string>{music.string(), "~/not there", (top / "second").string()}));
    EXPECT_EQ(settings->firstBadLine(), 0);

    const fs::path player = folders.root / "data/ferionda/PlayList";
    EXPECT_EQ(SongFolders::playerFolder(), player);
    ASSERT_FALSE(fs::exists(player));
    SongFolders::makePlayerFolder();
    ASSERT_TRUE(fs::exists(player / "README.txt"));
    EXPECT_EQ(std::distance(fs::directory_iterator(player), fs::directory_iterator{}), 1);
    // Once there, the folder is the player's: nothing in it is touched again.
    fs::remove(player / "README.txt");
    SongFolders::makePlayerFolder();
    EXPECT_FALSE(fs::exists(player / "README.txt"));

    fixtures::WorkingDirectory inside(game);
    testing::internal::CaptureStderr();
    const auto list = SongFolders::list();
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(list,
              (std::vector<std::string>{"PlayList", shown(player), shown(music), shown(top / "second")}));
    EXPECT_NE(told.find("not there"), std::string::npos) << told;
    EXPECT_EQ(std::count(told.begin(), told.end(), '\n'), 1) << told;
}

TEST_F(LibraryFolders, FactsHoldUntilTheFileChanges)
{
    fixtures::WorkingDirectory inside(game);
    SongLibrary library(SongFolders::list());
    const std::string broken = (music / "Broken.mp3").string();
    SongFacts facts;
    facts.unreadableReason = "x";
    library.setFacts(broken, facts);
    library.setFacts((music / "not listed.mp3").string(), facts);
    EXPECT_FALSE(library.refresh()) << "nothing changed";
    ASSERT_NE(library.facts(broken), nullptr);
    EXPECT_EQ(library.facts((music / "not listed.mp3").string()), nullptr);
    // Rewritten in place: the list is the same, what was learnt about the old file is gone.
    fixtures::writeBytes(music / "Broken.mp3", std::string(4000, 'y'));
    bool listChanged = false;
    testsupport::seenAfterFolderChange([&] {
        listChanged = library.refresh() || listChanged;
        return library.facts(broken) == nullptr;
    });
    EXPECT_FALSE(listChanged);
    EXPECT_EQ(library.facts(broken), nullptr);
}

TEST_F(LibraryFolders, ListSongsPrintsTheLibraryAsTheWheelNumbersIt)
{
    const auto before = listing(music);
    const auto gameBefore = listing(game / "PlayList");
    const testsupport::GameRun run = testsupport::runGame({"--list-songs"}, game.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::string expected = "0\tBroken\tMP3\tunreadable\t" + shown(music / "Broken.mp3") +
                                 "\t音声として読み取れません\n"
                                 "1\tLater\tFLAC\tunreadable\t" +
                                 shown(music / "Later.flac") +
                                 "\tファイルが空です\n"
                                 "2\tTone\tWAV\t2.000\t" +
                                 shown(music / "Tone.WAV") +
                                 "\n"
                                 "3\ttrack 2\tMP3\t0.500\t" +
                                 shown(music / "Album/track 2.MP3") +
                                 "\n"
                                 "4\tTrack 10\tMP3\t3.000\t" +
                                 shown("PlayList/Track 10.mp3") + "\n";
    // Standard error carries the one line about the missing folder; the listing is on standard output.
    const auto stdoutOf = [](const std::string& output) {
        const auto cut = output.find("ferionda: music folder");
        return cut == std::string::npos ? output
                                        : output.substr(0, cut) + output.substr(output.find('\n', cut) + 1);
    };
    EXPECT_EQ(stdoutOf(run.output), expected);
    // What the listing analysed is in the cache, and the next listing reads it from there: facts planted
    // under the file's key show instead of the file's own.
    const auto tone = SongKey::of((music / "Tone.WAV").string());
    ASSERT_TRUE(tone);
    {
        const auto cache = SongCache::open(SongCache::defaultPath());
        const auto stored = cache->lookup(*tone);
        ASSERT_TRUE(stored) << "the first listing stores what it analysed";
        EXPECT_EQ(stored->frames, 96000);
        SongFacts planted = *stored;
        planted.frames = 48000 * 7;
        cache->store({{*tone, planted}});
    }
    const testsupport::GameRun second = testsupport::runGame({"--list-songs"}, game.string());
    EXPECT_EQ(second.exitCode, 0) << second.output;
    std::string fromCache = expected;
    fromCache.replace(fromCache.find("2.000"), 5, "7.000");
    EXPECT_EQ(stdoutOf(second.output), fromCache);
    // The game itself on the same folders: the wheel, auditions as it turns, and a play's loading.
    const fs::path script = top / "script.txt";
    fixtures::writeBytes(script, "3 Z\n20 UP\n40 UP\n60 UP\n80 Z\n");
    const auto game_run =
        testsupport::runGame({"--headless", "--frames", "140", "--input", script.string()}, game.string());
    EXPECT_EQ(game_run.exitCode, 0) << game_run.output;
    EXPECT_EQ(listing(music), before) << "nothing is written into a music folder";
    EXPECT_EQ(listing(game / "PlayList"), gameBefore);
    EXPECT_TRUE(fs::exists(folders.root / "data/ferionda/PlayList/README.txt")) << "made at the first start";
}

TEST(ListSongs, LinesKeepFiveFieldsForNamesWithTabsAndBreaks)
{
    ScannedSong song{"a\tb", "/m/a\tb\n.opus", 0, 0};
    SongFacts facts;
    facts.readable = true;
    facts.format = "Opus";
    facts.frames = 48000 * 61 + 24000;
    facts.sampleRate = 48000;
    EXPECT_EQ(ListSongs::line(7, song, facts), "7\ta b\tOpus\t61.500\t/m/a b .opus");
    // A damaged song: the seconds that decode, then a mark a script can test and the reason.
    facts.damage = "ファイルが\t途中で切れています";
    EXPECT_EQ(ListSongs::line(7, song, facts),
              "7\ta b\tOpus\t61.500\t/m/a b .opus\tdamaged\tファイルが 途中で切れています");
}

} // namespace
