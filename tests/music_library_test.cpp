/*
 * Exercises the song library against real folders: which files a scan lists and under what names,
 * how a song is loaded, prepared ahead and auditioned, and what a bad file or a removed one does.
 * The tests write songs into a temporary PlayList, scan it with a new library, then check the
 * list, the log text and the sound state. loadMusic hands its result over through the two handles
 * of the LoadedSong singleton, so tests read those rather than a return value. Scanning and
 * loading both run with the temporary folder as the current one.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>

#include "music/LoadedSong.h"
#include "music/NewMusic.h"
#include "platform/audio/Sound.h"
#include "platform/frame/DebugLog.h"
#include "platform/frame/Frame.h"
#include "platform/system/Runtime.h"
#include "support/AudioFixtures.h"
#include "support/FolderChange.h"
#include "support/HeadlessSession.h"

using namespace platform;
using testsupport::HeadlessSession;

namespace
{

// Compared for equality with all the text a scan adds to the log, so the library's wording has to
// match it exactly.
constexpr const char* kNoMusic = "音楽が読み込まれていません";

// A library scanned afresh from the current folder's PlayList.
struct ScannedLibrary : NewMusic {
};

// Members are destroyed in reverse order, so the session ends before the folder its songs came
// from goes away.
class SongLibrary : public ::testing::Test
{
  protected:
    // A fatal failure here makes gtest skip the test body, so no test runs without a started
    // session.
    void SetUp() override { ASSERT_TRUE(session.started()); }

    // An MP3 of `frames` frames at 44.1 kHz in PlayList (folder or file name may be any bytes).
    void addSong(const std::string& name, int frames = 4410)
    {
        // Succeeds when the folder already exists, so a test can add several songs in a row.
        std::filesystem::create_directories(folder / "PlayList");
        // Each song is the same tone, so tests tell songs apart by name or by length in frames.
        fixtures::writeMp3(folder / "PlayList" / name, fixtures::tone(frames, 2, 44100, 440.0, 0.3), 64, 9);
    }

    // The log text the scan added.
    std::string scanLog(std::unique_ptr<ScannedLibrary>& library)
    {
        // The log keeps growing, so its size before the scan marks where this scan's text starts.
        const std::size_t before = DebugLogText().size();
        {
            // The folder change covers the scan alone; a test that loads or plays songs afterwards
            // opens a WorkingDirectory of its own.
            fixtures::WorkingDirectory inside(folder.path());
            library = std::make_unique<ScannedLibrary>();
        }
        return std::string(DebugLogText().substr(before));
    }

    fixtures::TempFolder folder;
    HeadlessSession session;
};

// The shown name ends at the first ".mp3" in any case: "Mixed.Mp3.bak.mp3" gives "Mixed" and
// ".mp3" gives an empty name. "notes.txt" holds MP3 data too, yet is not listed, so the extension
// decides and not the content.
TEST_F(SongLibrary, ListsEveryMp3FileInAnyCaseAndSkipsFolders)
{
    addSong("b.mp3");
    addSong("a.mp3");
    std::filesystem::create_directories(folder / "PlayList/c.mp3");
    addSong("x.mp3.old.mp3");
    addSong(".mp3");
    addSong("LOUD.MP3");
    addSong("Mixed.Mp3.bak.mp3");
    addSong("notes.txt");
    std::multiset<std::string> expected{"b", "a", "x", "", "LOUD", "Mixed"};
#ifndef _WIN32
    // "あ" in CP932, as a Windows archive would have left it on disk (names on Windows are UTF-16: no name
    // there holds such bytes).
    addSong("\x82\xa0.mp3");
    expected.insert("あ");
#endif

    std::unique_ptr<ScannedLibrary> library;
    EXPECT_EQ(scanLog(library), "");
    std::multiset<std::string> names;
    for (std::size_t i = 0; i < library->musicList.size(); ++i) {
        // A song's number is its index in musicList, which is what lets loadMusic and getMusicData
        // take a plain number.
        EXPECT_EQ(library->musicList[i]->number, static_cast<int>(i));
        names.insert(library->musicList[i]->name);
    }
    EXPECT_EQ(library->songCount, static_cast<int>(library->musicList.size()));
    EXPECT_EQ(names, expected);
}

TEST_F(SongLibrary, EachSongLoadsAndAuditionsTheFileItWasListedFrom)
{
    // x.mp3.old.mp3 shows as "x" like x.mp3 would, yet it must be the file that plays.
    const std::map<std::string, int> lengths{
        {"x.mp3", 4410}, {"x.mp3.old.mp3", 8820}, {"\x82\xa0.mp3", 13230}, {"UPPER.MP3", 17640}};
    // Each file has a different length, so the sample count identifies the file that was decoded
    // even where two names could look alike.
    for (const auto& [name, frames] : lengths)
        addSong(name, frames);
    std::unique_ptr<ScannedLibrary> library;
    scanLog(library);
    ASSERT_EQ(library->songCount, 4);
    fixtures::WorkingDirectory inside(folder.path());
    std::multiset<long long> loaded;
    for (int number = 0; number < library->songCount; ++number) {
        library->loadMusic(number);
        ASSERT_NE(LoadedSong::getInstance().softSoundHandle, -1) << library->getMusicData(number)->name;
        EXPECT_EQ(GetCurrentPositionSoundMem(LoadedSong::getInstance().soundHandle), 0);
        loaded.insert(GetSoftSoundSampleNum(LoadedSong::getInstance().softSoundHandle));
        // The handles are freed in each round, because the next loadMusic puts new ones in the
        // same singleton.
        DeleteSoftSound(LoadedSong::getInstance().softSoundHandle);
        DeleteSoundMem(LoadedSong::getInstance().soundHandle);

        library->getMusicData(number)->playPreview();
        EXPECT_EQ(CheckMusic(), 1) << library->getMusicData(number)->name;
    }
    EXPECT_EQ(loaded, (std::multiset<long long>{4410, 8820, 13230, 17640}));
}

TEST_F(SongLibrary, PreviewPlaysOnceAndANewPreviewReplacesIt)
{
    addSong("short.mp3", 4410);
    addSong("long.mp3", 441000);
    std::unique_ptr<ScannedLibrary> library;
    scanLog(library);
    fixtures::WorkingDirectory inside(folder.path());
    const auto song = [&](const std::string& name) {
        return *std::find_if(library->musicList.begin(), library->musicList.end(),
                             [&](const auto& data) { return data->name == name; });
    };
    song("long")->playPreview();
    ScreenFlip();
    // The short song replaces the long one; once it is over, nothing plays on.
    song("short")->playPreview();
    // At 60 frames a second the short song's 4410 samples last 0.1 s, or 6 frames, so 8 flips
    // outlast it. The long one runs 10 s and would still be heard had it not been replaced.
    for (int frame = 0; frame < 8; ++frame)
        ScreenFlip();
    EXPECT_EQ(CheckMusic(), 0);
}

TEST_F(SongLibrary, NothingToListShowsTheMessageOnlyWhenNoSongIsFound)
{
    struct Case {
        std::string what;
        std::vector<std::string> files;
        std::vector<std::string> folders;
        bool message;
    };
    // The files "mp3" and "flac" have no dot, so a scan that only looked at how a name ends would
    // wrongly list the first.
    const std::vector<Case> cases{
        {"no PlayList folder", {}, {}, true},
        {"an empty PlayList", {}, {"PlayList"}, true},
        {"only other files", {"PlayList/song.m4a", "PlayList/mp3", "PlayList/flac"}, {}, true},
        {"only folders named like songs", {}, {"PlayList/album.mp3", "PlayList/more.MP3"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::TempFolder scene;
        for (const auto& name : c.folders)
            std::filesystem::create_directories(scene / name);
        for (const auto& name : c.files) {
            std::filesystem::create_directories((scene / name).parent_path());
            fixtures::writeBytes(scene / name, "data");
        }
        const std::size_t before = DebugLogText().size();
        std::unique_ptr<ScannedLibrary> library;
        {
            fixtures::WorkingDirectory inside(scene.path());
            library = std::make_unique<ScannedLibrary>();
        }
        EXPECT_EQ(DebugLogText().substr(before), c.message ? kNoMusic : "");
        EXPECT_EQ(library->songCount, 0);
        EXPECT_TRUE(library->musicList.empty());
    }
}

TEST_F(SongLibrary, UndecodableSongGivesInvalidHandlesAndOutOfRangeNumbersThrow)
{
    std::filesystem::create_directories(folder / "PlayList");
    // The scan does not decode, so this file is still listed as a song; the failure shows only on
    // loading.
    fixtures::writeBytes(folder / "PlayList/broken.mp3", std::string(3000, 'x'));
    std::unique_ptr<ScannedLibrary> library;
    scanLog(library);
    ASSERT_EQ(library->songCount, 1);
    // Both handles are 0 before the load, so the -1 seen afterwards was set by the failed load.
    EXPECT_EQ(LoadedSong::getInstance().softSoundHandle, 0);
    EXPECT_EQ(LoadedSong::getInstance().soundHandle, 0);
    fixtures::WorkingDirectory inside(folder.path());
    library->loadMusic(0);
    EXPECT_EQ(LoadedSong::getInstance().softSoundHandle, -1);
    EXPECT_EQ(LoadedSong::getInstance().soundHandle, -1);
    library->getMusicData(0)->playPreview();
    EXPECT_EQ(CheckMusic(), 0);
    // Valid numbers run from 0 to songCount - 1; with one song, -1 and 1 are the nearest ones
    // outside.
    EXPECT_THROW(library->getMusicData(-1), std::out_of_range);
    EXPECT_THROW(library->getMusicData(1), std::out_of_range);
}

TEST_F(SongLibrary, APreparedSongDecodesAheadAndLoadMusicTakesItOver)
{
    addSong("long.mp3", 441000);
    std::filesystem::create_directories(folder / "PlayList");
    fixtures::writeBytes(folder / "PlayList/broken.mp3", std::string(3000, 'x'));
    std::unique_ptr<ScannedLibrary> library;
    scanLog(library);
    ASSERT_EQ(library->songCount, 2);
    // With two songs, 1 - longSong is the number of the broken one, whichever way the list is
    // sorted.
    const int longSong = library->getMusicData(0)->name == "long" ? 0 : 1;
    fixtures::WorkingDirectory inside(folder.path());

    // The handles are left alone while the decode runs, and asking again does not start another.
    while (!library->prepareMusic(longSong)) {
    }
    // Even a finished decode is not published until loadMusic takes it over.
    EXPECT_EQ(LoadedSong::getInstance().softSoundHandle, 0);
    library->loadMusic(longSong);
    ASSERT_NE(LoadedSong::getInstance().softSoundHandle, -1);
    EXPECT_EQ(GetSoftSoundSampleNum(LoadedSong::getInstance().softSoundHandle), 441000);
    EXPECT_EQ(CheckHandleASyncLoad(LoadedSong::getInstance().softSoundHandle), 0);
    EXPECT_EQ(GetCurrentPositionSoundMem(LoadedSong::getInstance().soundHandle), 0);

    // Taken over at once after starting it: loadMusic waits for the decode. A failed one leaves both handles
    // -1.
    library->prepareMusic(1 - longSong);
    library->loadMusic(1 - longSong);
    EXPECT_EQ(LoadedSong::getInstance().softSoundHandle, -1);
    EXPECT_EQ(LoadedSong::getInstance().soundHandle, -1);
}

TEST_F(SongLibrary, AsyncSoftSoundAnswersAtOnceAndAnyCallWaitsForTheDecode)
{
    addSong("long.mp3", 441000);
    fixtures::WorkingDirectory inside(folder.path());
    // The flag applies to loads made while it is set, so it is switched off right after these two;
    // the last check below relies on that.
    SetUseASyncLoadFlag(true);
    const int soft = LoadSoftSound("PlayList/long.mp3");
    const int missing = LoadSoftSound("PlayList/missing.mp3");
    SetUseASyncLoadFlag(false);
    ASSERT_NE(soft, -1);
    ASSERT_NE(missing, -1) << "an asynchronous load answers before it knows the file";
    // Whether the decode is still running or already done depends on timing, so only failure is
    // ruled out here. The sample count on the next line waits for it, after which the answer must
    // be 0.
    EXPECT_NE(CheckHandleASyncLoad(soft), -1);
    EXPECT_EQ(GetSoftSoundSampleNum(soft), 441000);
    EXPECT_EQ(CheckHandleASyncLoad(soft), 0);
    EXPECT_EQ(CheckHandleASyncLoad(missing), -1);
    EXPECT_EQ(LoadSoundMemFromSoftSound(missing), -1);
    EXPECT_EQ(DeleteSoftSound(soft), 0);
    EXPECT_EQ(CheckHandleASyncLoad(soft), -1);
    EXPECT_EQ(CheckHandleASyncLoad(LoadSoftSound("PlayList/long.mp3")), 0) << "the flag is off again";
}

TEST_F(SongLibrary, ASongPlayingOnGoesOnWhenItsFileIsRemoved)
{
    addSong("gone.mp3", 441000);
    addSong("stays.mp3");
    std::unique_ptr<ScannedLibrary> library;
    scanLog(library);
    fixtures::WorkingDirectory inside(folder.path());
    ASSERT_EQ(library->getMusicData(0)->name, "gone");
    library->loadMusic(0);
    ASSERT_EQ(PlaySoundMem(LoadedSong::getInstance().soundHandle, DX_PLAYTYPE_LOOP, true), 0);
    std::filesystem::remove(folder / "PlayList/gone.mp3");
    // Passed in as the number of the song to follow, here 0 for "gone"; refresh writes back -1
    // because that song is no longer listed.
    int followed = 0;
    ASSERT_TRUE(testsupport::seenAfterFolderChange([&] { return library->refresh(&followed); }));
    EXPECT_EQ(followed, -1);
    EXPECT_EQ(library->songCount, 1);
    // 30 frames are about half a second of a 10 s song, so the position is still in the first pass
    // of the loop and above 0.
    for (int frame = 0; frame < 30; ++frame)
        ScreenFlip();
    EXPECT_EQ(CheckSoundMem(LoadedSong::getInstance().soundHandle), 1);
    EXPECT_GT(GetCurrentPositionSoundMem(LoadedSong::getInstance().soundHandle), 0);
    EXPECT_EQ(GetSoftSoundSampleNum(LoadedSong::getInstance().softSoundHandle), 441000);
    StopSoundMem(LoadedSong::getInstance().soundHandle);
    DeleteSoftSound(LoadedSong::getInstance().softSoundHandle);
    DeleteSoundMem(LoadedSong::getInstance().soundHandle);
}

} // namespace
