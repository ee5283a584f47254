/*
 * Feeds the song code files that are damaged, locked, oddly named or empty, and checks that each
 * one either gives valid sound or is refused with a reason. One fixture builds a game folder and
 * goes through the library scan; the other hands the files straight to the audio calls and to the
 * real program. Both build their files once per suite and share them between tests, while each
 * test gets a session of its own. Each fixture entry carries the expected outcome, such as
 * `decodes`, `damaged` and the frame range, and the tests branch on it. Listed paths are relative,
 * so song files are read with the game folder as working directory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "library/SongAnalysis.h"
#include "music/LoadedSong.h"
#include "music/NewMusic.h"
#include "platform/audio/AudioBuffer.h"
#include "platform/audio/AudioStream.h"
#include "platform/audio/Sound.h"
#include "platform/system/System.h"
#include "platform/system/Utf8Path.h"
#include "platform/text/Text.h"
#include "platform/video/DrawRecord.h"
#include "platform/video/Graphics.h"
#include "support/AudioFixtures.h"
#include "support/GameProcess.h"
#include "support/HeadlessSession.h"
#include "support/HostileSongs.h"

using namespace platform;
using testsupport::Decodes;
using testsupport::HostileSong;

namespace
{

namespace fs = std::filesystem;

// The time each Watchdog is given. It usually covers one song, but a whole scan in `scan()` and
// all 5000 files in the last test.
constexpr std::chrono::seconds kStepLimit{120};
// Serves as the sample window, the spectrum length asked for and the size of the buffer that
// receives it, so the three cannot drift apart.
constexpr int kWindow = 16384;
// The entries that cannot even be opened, and the reason the probe gives for each.
const std::map<std::string, std::string> kOpenRefusals{{"locked.mp3", "permission denied"},
                                                       {"in use.mp3", "in use by another program"}};

// A library scanned afresh from the current folder's PlayList.
struct ScannedLibrary : NewMusic {
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isStrictUtf8(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        // Plain char may be signed, and then bytes from 0x80 up would be negative and pass the
        // `lead < 0x80` test as ASCII.
        const auto lead = static_cast<unsigned char>(text[i]);
        // Gives the number of continuation bytes. 0xC0 and 0xC1 could only start overlong forms
        // and 0xF5 upwards only points above U+10FFFF, so they get -1, as does a continuation byte
        // standing where a lead should be.
        const int extra = lead < 0x80                    ? 0
                          : lead >= 0xC2 && lead <= 0xDF ? 1
                          : (lead & 0xF0) == 0xE0        ? 2
                          : lead >= 0xF0 && lead <= 0xF4 ? 3
                                                         : -1;
        // Refuses a sequence cut off by the end of the text. With 3 bytes in all and a three-byte
        // lead at 0, 0 + 2 is still inside; with 2 bytes it is not. This check keeps the reads
        // below in range.
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size())
            return false;
        // The mask keeps the payload bits of the lead: 0x1F, 0x0F or 0x07 for one, two or three
        // extra bytes. For E2 82 AC the lead gives 2, the next byte makes 0x82 and the last
        // 0x20AC.
        char32_t point = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            point = (point << 6) | (next & 0x3F);
        }
        // The lowest point that needs each length, indexed by `extra`. E0 80 80 decodes to 0,
        // below 0x800, and is refused as overlong. The lead test alone lets such forms through,
        // and also F4 90 80 80, which is 0x110000.
        const char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        if (point < smallest[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(extra) + 1;
    }
    return true;
}

// Every entry under a folder with its kind and permissions, size and modification time, links not followed.
using Listing = std::map<std::string, std::tuple<unsigned, long long, long long>>;

// Two listings of the same folder compare equal only if no entry came, went or changed in these
// properties. File contents are not read, so a rewrite shows through its size or time.
Listing listFolder(const fs::path& folder)
{
    Listing listing;
    const auto add = [&](const fs::path& path) {
        // The error_code overloads keep an unreadable entry from throwing and ending the listing.
        std::error_code error;
        const fs::file_status status = fs::symlink_status(path, error);
        if (error)
            return;
        const bool regular = fs::is_regular_file(status);
        const auto written = fs::last_write_time(path, error);
        // The kind goes above bit 16 and the permissions below it, so one number holds both
        // without overlap. Anything but a regular file gets size 0.
        listing[platform::Utf8FromPath(path)] = {
            static_cast<unsigned>(status.type()) << 16 | static_cast<unsigned>(status.permissions()),
            regular ? static_cast<long long>(fs::file_size(path, error)) : 0LL,
            error ? 0LL : static_cast<long long>(written.time_since_epoch().count())};
    };
    // The iterator yields only what lies under the folder, so the folder itself is added by hand.
    add(folder);
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        add(entry.path());
    return listing;
}

// The folder is built once for the suite, so a test that altered it would change what later tests
// see. Tests scan it anew for a library of their own.
class HostileSongFolder : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        game = std::make_unique<fixtures::TempFolder>();
        songs = testsupport::makeHostileSongs(game->path());
    }
    static void TearDownTestSuite()
    {
        // Has to come before the reset, which leaves `game` null and its path out of reach.
        testsupport::removeHostileSongs(game->path());
        game.reset();
    }

    // A fatal failure here makes GoogleTest skip the test body, so no test runs on a session that
    // did not start.
    void SetUp() override { ASSERT_TRUE(session.started()); }

    // The working directory is changed only for the length of this call. The library keeps paths
    // relative to the game folder, so a test that opens its songs needs a `WorkingDirectory` of
    // its own.
    std::unique_ptr<ScannedLibrary> scan()
    {
        fixtures::WorkingDirectory inside(game->path());
        testsupport::Watchdog watchdog("the song scan", kStepLimit);
        return std::make_unique<ScannedLibrary>();
    }

    // The fixture entry a listed song came from.
    static const HostileSong& entryOf(const MusicData& data)
    {
        // Matches by the full relative path. The reference points into the static `songs` and
        // stays good for the whole suite, and a listed path without an entry throws, which fails
        // the test.
        for (const HostileSong& song : songs) {
            if (data.path() == platform::JoinPath("PlayList", song.fileName))
                return song;
        }
        throw std::logic_error("no fixture entry for " + data.path());
    }

    // Auditions the song for a few frames.
    void audition(const MusicData& data, const HostileSong& song)
    {
        testsupport::Watchdog watchdog("auditioning " + song.what, kStepLimit);
        data.playPreview();
        // An entry that neither promises an audition nor is sure to fail decoding gets no check on
        // `CheckMusic`; for it the frames below only have to finish in time.
        if (song.auditions) {
            EXPECT_EQ(CheckMusic(), 1) << song.what;
        }
        if (song.decodes == Decodes::no) {
            EXPECT_EQ(CheckMusic(), 0) << song.what;
        }
        for (int frame = 0; frame < 10; ++frame)
            session.beginFrame();
    }

    // Static because `SetUpTestSuite` fills them before any fixture object exists.
    static std::unique_ptr<fixtures::TempFolder> game;
    static std::vector<HostileSong> songs;
    testsupport::HeadlessSession session;
};

std::unique_ptr<fixtures::TempFolder> HostileSongFolder::game;
std::vector<HostileSong> HostileSongFolder::songs;

TEST_F(HostileSongFolder, TheScanListsEveryFileNamedLikeASongAndNothingElse)
{
    const auto library = scan();
    // A multiset, so that a file listed twice shows as a difference.
    std::multiset<std::string> listed;
    for (std::size_t i = 0; i < library->musicList.size(); ++i) {
        const MusicData& data = *library->musicList[i];
        // The number must equal the index, as other tests pass it to `loadMusic` to pick the song.
        EXPECT_EQ(data.number, static_cast<int>(i));
        listed.insert(data.path());
        // Names go to the text drawing calls, which take UTF-8.
        EXPECT_TRUE(isStrictUtf8(data.name)) << data.path();
    }
    std::multiset<std::string> expected;
    for (const HostileSong& song : songs) {
        if (song.listed)
            expected.insert(platform::JoinPath("PlayList", song.fileName));
    }
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(library->songCount, static_cast<int>(library->musicList.size()));
}

TEST_F(HostileSongFolder, EveryListedNameDrawsAsItself)
{
    const auto library = scan();
    ASSERT_GT(library->songCount, 0);
    // Each name is drawn with an edged antialiased font and with a plain one twice the size.
    const std::vector<int> fonts{CreateFontToHandle("", 32, -1, DX_FONTTYPE_ANTIALIASING_EDGE_4X4),
                                 CreateFontToHandle("", 64, -1, DX_FONTTYPE_NORMAL)};
    StartDrawRecording();
    session.beginFrame();
    for (int font : fonts) {
        ASSERT_NE(font, -1);
        for (const auto& data : library->musicList) {
            // Cleared before each name, so that exactly one recorded call can be expected
            // afterwards.
            ClearRecordedDrawCalls();
            EXPECT_EQ(
                DrawFormatStringToHandle(10, 10, GetColor(255, 255, 255), font, "%s", data->name.c_str()), 0)
                << data->path();
            ASSERT_EQ(RecordedDrawCalls().size(), 1u);
            EXPECT_EQ(RecordedDrawCalls().front().text, data->name);
            // The length passed is in bytes, not characters, so a name of multi-byte characters is
            // measured whole.
            const int width =
                GetDrawStringWidthToHandle(data->name, static_cast<int>(data->name.size()), font);
            EXPECT_EQ(width > 0, !data->name.empty()) << data->path() << " is " << width << " wide";
            // White text on the cleared black screen: some pixels lit, unless there is nothing to draw.
            const auto pixels = ReadBackBuffer();
            // The mask leaves out the top byte, so only the colour bits decide whether a pixel is
            // lit.
            const auto lit = std::count_if(pixels.begin(), pixels.end(),
                                           [](unsigned int p) { return (p & 0xFFFFFF) != 0; });
            EXPECT_EQ(lit > 0, !data->name.empty()) << data->path();
            // Moves on to a fresh frame, or the pixels of this name would count as lit for the
            // next, even an empty one.
            session.beginFrame();
        }
    }
    StopDrawRecording();
}

TEST_F(HostileSongFolder, AuditionsPlayWhatDecodesAndNeverHang)
{
    const auto library = scan();
    fixtures::WorkingDirectory inside(game->path());
    // No stop between songs: each audition starts while the one before may still be playing.
    for (const auto& data : library->musicList)
        audition(*data, entryOf(*data));
    StopMusic();
}

TEST_F(HostileSongFolder, LoadingGivesTheSongOrSilentHandlesAndTheSpectrumStaysInBounds)
{
    const auto library = scan();
    fixtures::WorkingDirectory inside(game->path());
    std::vector<float> spectrum(kWindow);
    for (const auto& data : library->musicList) {
        const HostileSong& song = entryOf(*data);
        SCOPED_TRACE(song.what);
        testsupport::Watchdog watchdog("loading " + song.what, kStepLimit);
        // Leaves its handles in the `LoadedSong` singleton, so they are read at once, before the
        // next song is loaded.
        library->loadMusic(data->number);
        const int soft = LoadedSong::getInstance().softSoundHandle;
        const int sound = LoadedSong::getInstance().soundHandle;
        // An entry marked `either` may go both ways: a handle of -1 sends it down the silent
        // branch, any other must pass the full checks below, except for the frame count and rate.
        if (song.decodes == Decodes::no || (song.decodes == Decodes::either && soft == -1)) {
            // Silent play: every call on the two handles fails and touches nothing.
            EXPECT_EQ(soft, -1);
            EXPECT_EQ(sound, -1);
            // A marker value: all 16384 entries must still be 7 after the failed call, which shows
            // that the buffer was left alone.
            std::fill(spectrum.begin(), spectrum.end(), 7.0f);
            EXPECT_EQ(GetFFTVibrationSoftSound(soft, -1, 0, kWindow, spectrum.data(), kWindow), -1);
            EXPECT_EQ(std::count(spectrum.begin(), spectrum.end(), 7.0f), kWindow);
            EXPECT_EQ(PlaySoundMem(sound, DX_PLAYTYPE_LOOP, true), -1);
            EXPECT_EQ(GetCurrentPositionSoundMem(sound), -1);
            continue;
        }
        ASSERT_NE(soft, -1);
        ASSERT_NE(sound, -1);
        const long long frames = GetSoftSoundSampleNum(soft);
        if (song.decodes == Decodes::yes) {
            EXPECT_GE(frames, song.minFrames);
            EXPECT_LE(frames, song.maxFrames);
            int rate = 0;
            GetSoftSoundFormat(soft, nullptr, nullptr, &rate);
            EXPECT_EQ(rate, song.sampleRate);
        }
        // Windows at the start, inside, running over the end, past it and before the start.
        for (long long position :
             {0LL, frames / 3, frames - kWindow, frames - 1000, frames - 255, frames - 1, frames,
              frames + 5000, -1LL, -1LL * kWindow, std::numeric_limits<long long>::min(),
              std::numeric_limits<long long>::max()}) {
            ASSERT_EQ(GetFFTVibrationSoftSound(soft, -1, position, kWindow, spectrum.data(), kWindow), 0);
            // Fewer than 256 frames left must give silence: `frames - 255` is silent, `frames -
            // 1000` need not be. In a song of 300 frames the window at 100 has 200 left and is
            // silent too. The sign is tested first, as subtracting the smallest long long would
            // overflow.
            const bool silent = position < 0 || frames - position < 256;
            for (float value : spectrum) {
                ASSERT_TRUE(std::isfinite(value) && value >= 0.0f) << "at " << position;
                if (silent) {
                    ASSERT_EQ(value, 0.0f) << "at " << position;
                }
            }
        }
        // Looped play, as in a game: the position stays inside the song however short it is.
        ASSERT_EQ(PlaySoundMem(sound, DX_PLAYTYPE_LOOP, true), 0);
        for (int frame = 0; frame < 60; ++frame) {
            session.beginFrame();
            const long long position = GetCurrentPositionSoundMem(sound);
            // Fatal checks, so a position that has gone wrong stops the test at the first bad
            // frame.
            ASSERT_GE(position, 0);
            ASSERT_LT(position, frames);
            ASSERT_EQ(CheckSoundMem(sound), 1);
        }
        StopSoundMem(sound);
        EXPECT_EQ(DeleteSoftSound(soft), 0);
        EXPECT_EQ(DeleteGraph(sound), 0);
    }
}

TEST_F(HostileSongFolder, WhatDoesNotDecodeIsAnalysedAsUnreadableAndSaysWhy)
{
    const auto library = scan();
    fixtures::WorkingDirectory inside(game->path());
    for (const auto& data : library->musicList) {
        const HostileSong& song = entryOf(*data);
        // Damaged songs are kept in even when they decode: play may use what is left of them, but
        // the analysis must call them unreadable.
        if (song.decodes != Decodes::no && !song.damaged)
            continue;
        SCOPED_TRACE(song.what);
        testsupport::Watchdog watchdog("analysing " + song.what, kStepLimit);
        const SongFacts facts = SongAnalysis::analyse(data->path());
        EXPECT_FALSE(facts.readable);
        EXPECT_FALSE(facts.unreadableReason.empty());
        // Only the entries in this table have a fixed wording to compare; for the others any
        // non-empty reason will do.
        if (const auto reason = kOpenRefusals.find(song.fileName); reason != kOpenRefusals.end()) {
            const AudioFileInfo info = probeAudioFile(data->path());
            EXPECT_FALSE(info.readable);
            EXPECT_EQ(info.reason, reason->second);
        }
    }
}

TEST_F(HostileSongFolder, NothingIsEverWrittenIntoPlayList)
{
    const fs::path playList = testsupport::literalPath(game->path() / "PlayList");
    // Taken before the scan, so that scanning, auditioning and loading all fall between the two
    // listings.
    const Listing before = listFolder(playList);
    {
        const auto library = scan();
        fixtures::WorkingDirectory inside(game->path());
        for (const auto& data : library->musicList) {
            const HostileSong& song = entryOf(*data);
            // The watchdog inside `audition` ends with that call, so the loading below gets the
            // full limit for itself.
            audition(*data, song);
            testsupport::Watchdog watchdog("loading " + song.what, kStepLimit);
            library->loadMusic(data->number);
            DeleteSoftSound(LoadedSong::getInstance().softSoundHandle);
            DeleteGraph(LoadedSong::getInstance().soundHandle);
        }
        StopMusic();
    }
    // Compared after the block has closed, so anything written while the library is destroyed
    // would show as well.
    EXPECT_EQ(listFolder(playList), before);
}

// The strange files of the other formats, each read every way the game reads a song: probed, decoded whole,
// loaded as a sound and played, and auditioned.
class HostileFormatFiles : public ::testing::Test
{
  protected:
    // These files lie directly in the folder with no PlayList around them, so the tests reach them
    // by full path and need no change of working directory.
    static void SetUpTestSuite()
    {
        folder = std::make_unique<fixtures::TempFolder>();
        files = testsupport::makeHostileFormatFiles(folder->path());
    }
    static void TearDownTestSuite() { folder.reset(); }

    void SetUp() override { ASSERT_TRUE(session.started()); }

    static std::unique_ptr<fixtures::TempFolder> folder;
    static std::vector<HostileSong> files;
    testsupport::HeadlessSession session;
};

std::unique_ptr<fixtures::TempFolder> HostileFormatFiles::folder;
std::vector<HostileSong> HostileFormatFiles::files;

TEST_F(HostileFormatFiles, EachDecodesToSomethingValidOrIsReportedUnreadable)
{
    for (const HostileSong& file : files) {
        SCOPED_TRACE(file.what);
        testsupport::Watchdog watchdog("reading " + file.what, kStepLimit);
        const std::string path = (folder->path() / file.fileName).string();
        const AudioFileInfo info = probeAudioFile(path);
        // A reason must be given exactly when the file is unreadable: neither a refusal without
        // one nor a readable file with one passes.
        EXPECT_EQ(info.reason.empty(), info.readable) << info.reason;
        const auto decoded = decodeAudioFile(path);
        const int sound = LoadSoundMem(path, 1);
        // Only `no` takes the refusal branch; every other entry here must decode, with no room for
        // `either`.
        if (file.decodes == Decodes::no) {
            EXPECT_FALSE(decoded);
            // The whole-file decode and the sound load must agree on refusing the file, while the
            // music call below may still accept it.
            EXPECT_EQ(sound, -1);
            // A header may promise what the rest does not hold; an audition of it ends at once.
            if (PlayMusic(path, DX_PLAYTYPE_LOOP) == 0) {
                EXPECT_TRUE(info.readable);
                for (int frame = 0; frame < 3; ++frame)
                    session.beginFrame();
            } else {
                EXPECT_FALSE(info.readable);
            }
            EXPECT_EQ(CheckMusic(), 0);
            continue;
        }
        EXPECT_TRUE(info.readable);
        EXPECT_EQ(info.sampleRate, file.sampleRate);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->sampleRate, file.sampleRate);
        EXPECT_GE(decoded->frames(), file.minFrames);
        EXPECT_LE(decoded->frames(), file.maxFrames);
        ASSERT_NE(sound, -1);
        ASSERT_EQ(PlaySoundMem(sound, DX_PLAYTYPE_LOOP, true), 0);
        // The sound and the music play the same file at the same time, so the frames below run two
        // readers of it side by side.
        ASSERT_EQ(PlayMusic(path, DX_PLAYTYPE_LOOP), 0);
        for (int frame = 0; frame < 30; ++frame) {
            session.beginFrame();
            const long long position = GetCurrentPositionSoundMem(sound);
            ASSERT_GE(position, 0);
            // Looped play must wrap, so even a file shorter than the 30 frames never reports a
            // position at or past its end.
            ASSERT_LT(position, decoded->frames());
        }
        if (file.auditions) {
            EXPECT_EQ(CheckMusic(), 1);
        }
        StopMusic();
        DeleteSoundMem(sound);
    }
}

TEST_F(HostileFormatFiles, TheAnalysisReadsEachOrSaysWhy)
{
    for (const HostileSong& file : files) {
        SCOPED_TRACE(file.what);
        testsupport::Watchdog watchdog("analysing " + file.what, kStepLimit);
        const SongFacts facts = SongAnalysis::analyse((folder->path() / file.fileName).string());
        // As with the songs above, damage makes a file unreadable to the analysis even if it
        // decodes.
        if (file.decodes == Decodes::no || file.damaged) {
            EXPECT_FALSE(facts.readable);
            EXPECT_FALSE(facts.unreadableReason.empty());
            continue;
        }
        ASSERT_TRUE(facts.readable) << facts.unreadableReason;
        EXPECT_EQ(facts.sampleRate, file.sampleRate);
        EXPECT_GE(facts.frames, file.minFrames);
        EXPECT_LE(facts.frames, file.maxFrames);
    }
}

// The real program with every one of these files in its PlayList: a short run, its analysis worker
// reading them all, ends normally, and the listing ends with a line for each.
TEST_F(HostileFormatFiles, TheGameRunsBesideThemAndListsThem)
{
    fixtures::TempFolder game;
    // Filled by the same function as the shared folder, so the entries of `files` describe this
    // copy too.
    testsupport::makeHostileFormatFiles(game / "PlayList");
    const testsupport::GameRun run =
        testsupport::runGame({"--headless", "--frames", "120"}, game.path().string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const testsupport::GameRun listing = testsupport::runGame({"--list-songs"}, game.path().string());
    ASSERT_EQ(listing.exitCode, 0) << listing.output;
    for (const HostileSong& file : files) {
        SCOPED_TRACE(file.what);
        // The tab in front ties the match to the start of a field, so a longer path that merely
        // ends the same way is not taken for this one.
        const auto line = listing.output.find("\t" + platform::JoinPath("PlayList", file.fileName));
        ASSERT_NE(line, std::string::npos) << listing.output;
        // Cuts out the line around the match. On the first line `rfind` gives npos, and adding 1
        // wraps it to 0; on a last line without a newline the huge length is clipped by `substr`.
        const auto start = listing.output.rfind('\n', line) + 1;
        const std::string text = listing.output.substr(start, listing.output.find('\n', line) - start);
        // Checked both ways: a sound file marked unreadable fails just as a bad one that is not.
        EXPECT_EQ(text.find("\tunreadable\t") != std::string::npos,
                  file.decodes == Decodes::no || file.damaged)
            << text;
    }
}

TEST_F(HostileFormatFiles, FiveThousandEmptyFlacFilesAreEachReportedUnreadable)
{
    // A subfolder of the shared folder. The other tests go by the names in `files`, so these extra
    // files do not reach them.
    const fs::path empty = folder->path() / "empty";
    constexpr int kCount = 5000;
    testsupport::makeEmptyFlacFiles(empty, kCount);
    testsupport::Watchdog watchdog("reading 5000 empty files", kStepLimit);
    int unreadable = 0;
    for (int i = 0; i < kCount; ++i) {
        const std::string path = (empty / (std::to_string(i) + ".flac")).string();
        const AudioFileInfo info = probeAudioFile(path);
        // Adds 1 only if the probe, its reason, the decoder and the loader all agree. The chain
        // stops at the first that does not, so a single deviating file leaves the count at 4999.
        unreadable += !info.readable && info.reason == "empty file" && !decodeAudioFile(path) &&
                      LoadSoftSound(path) == -1;
    }
    EXPECT_EQ(unreadable, kCount);
}

} // namespace
