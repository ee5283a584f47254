// Replays: the file format (a round trip of a real recorded play, the size of a long play, a table of hostile
// files the reader must reject), where replays are saved, and the real program's --record and
// --verify-replay with each of its exit codes, also with the pictures loaded in another order.
#include <gtest/gtest.h>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/Utf8Path.h"
#include "platform/video/Graphics.h"
#include "play/Play.h"
#include "replay/Playback.h"
#include "replay/Recorder.h"
#include "replay/Replay.h"
#include "resource/Image.h"
#include "resource/ImageBullet.h"
#include "settings/XdgFolders.h"
#include "support/Environment.h"
#include "support/GameProcess.h"
#include "support/HeadlessSession.h"
#include "support/PlayRun.h"

namespace
{

// True when text has the shape given: '#' stands for any digit, every other character for itself.
bool hasShape(const std::string& text, std::string_view shape)
{
    if (text.size() != shape.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (shape[i] == '#' ? !digit : text[i] != shape[i])
            return false;
    }
    return true;
}

namespace fs = std::filesystem;

struct TempFolder {
    TempFolder()
    {
        path = fs::temp_directory_path() /
               ("replay_test_" + std::to_string(::getpid()) + "_" + std::to_string(next++));
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~TempFolder() { fs::remove_all(path); }
    fs::path path;
    static inline int next = 0;
};

std::vector<std::uint8_t> readBytes(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

bool sameInputs(const std::vector<PlayInput>& a, const std::vector<PlayInput>& b, std::string* where)
{
    if (a.size() != b.size()) {
        *where = "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size());
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].pad.counts != b[i].pad.counts || a[i].songPosition != b[i].songPosition) {
            *where = "frame " + std::to_string(i + 1);
            return false;
        }
    }
    return true;
}

// What a replay read back must keep of the one written: every input, checkpoint, the song and the fields.
void expectSamePlay(const replay::Replay& back, const replay::Replay& made)
{
    std::string where;
    EXPECT_TRUE(sameInputs(back.inputs, made.inputs, &where)) << where;
    EXPECT_EQ(back.checkpoints, made.checkpoints);
    EXPECT_EQ(back.song, made.song);
    EXPECT_EQ(back.fields, made.fields);
    EXPECT_EQ(back.randomDraws, made.randomDraws);
}

// A small synthetic replay with known string lengths, so that the table can find each field's offset.
replay::Replay smallReplay()
{
    replay::Replay made;
    made.gameVersion = "v1";
    made.seed = 7;
    made.song = {"song", 1234, 44100, 441000, 0x1234567890abcdefull};
    made.fields = {"player.x", "player.y"};
    long long position = 0;
    for (int frame = 0; frame < 130; ++frame) {
        PlayInput input;
        input.pad.set(PadButton::decide, frame + 1);
        input.pad.set(PadButton::left, frame >= 50 && frame < 60 ? frame - 49 : 0);
        position += frame >= 10 ? 735 : 0;
        input.songPosition = position;
        made.inputs.push_back(input);
    }
    made.checkpoints = {{0, 1, {1, 2}}, {60, 2, {3, 4}}, {120, 3, {5, 6}}, {130, 4, {7, 8}}};
    return made;
}

// Offsets in smallReplay()'s bytes.
constexpr std::size_t kVersionAt = 8;
constexpr std::size_t kFlagsAt = 10;
constexpr std::size_t kGameVersionAt = 12;
constexpr std::size_t kRandomDrawsAt = kGameVersionAt + 2 + 2 + 4;
constexpr std::size_t kSongNameAt = kRandomDrawsAt + 8;
constexpr std::size_t kFrameCountAt = kSongNameAt + 2 + 4 + 8 + 4 + 8 + 8 + 4 + 4;
constexpr std::size_t kStreamSizeAt = kFrameCountAt + 4;
constexpr std::size_t kStreamAt = kStreamSizeAt + 4;

void put32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

void put64(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value)
{
    for (int i = 0; i < 8; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t get32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(bytes[at + static_cast<std::size_t>(i)]) << (8 * i);
    return value;
}

TEST(ReplayFormat, ASmallReplayRoundTripsAndItsOffsetsAreWhereTheTableExpects)
{
    const replay::Replay made = smallReplay();
    const auto bytes = replay::encode(made);
    ASSERT_EQ(get32(bytes, kFrameCountAt), 130u);
    std::string error;
    const auto back = replay::decode(bytes.data(), bytes.size(), &error);
    ASSERT_TRUE(back) << error;
    expectSamePlay(*back, made);
    EXPECT_EQ(back->seed, 7u);
    EXPECT_EQ(back->gameVersion, "v1");
}

struct Hostile {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* message;
};

std::vector<Hostile> hostileFiles()
{
    const auto good = replay::encode(smallReplay());
    std::vector<Hostile> table;
    auto with = [&](const char* name, auto change, const char* message) {
        auto bytes = good;
        change(bytes);
        table.push_back({name, std::move(bytes), message});
    };
    table.push_back({"empty", {}, "truncated"});
    table.push_back({"a PNG", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 0}, "wrong magic"});
    table.push_back({"the magic cut short", {good.begin(), good.begin() + 5}, "truncated"});
    table.push_back({"the magic alone", {good.begin(), good.begin() + 8}, "truncated"});
    with(
        "format version 1", [](auto& b) { b[kVersionAt] = 1; }, "made by an older version");
    with(
        "format version 3", [](auto& b) { b[kVersionAt] = 3; }, "wrong version");
    with(
        "format version 0", [](auto& b) { b[kVersionAt] = 0; }, "wrong version");
    with(
        "unknown flags", [](auto& b) { b[kFlagsAt] = 0x80; }, "unknown flags");
    // Restoring the generator steps over every draw claimed: a claim beyond what a run's plays can draw
    // would keep the verification busy for minutes, or hours.
    with(
        "2^40 random draws", [](auto& b) { put64(b, kRandomDrawsAt, 1ull << 40); },
        "impossible random draws");
    with(
        "one draw more than the most a run can make",
        [](auto& b) { put64(b, kRandomDrawsAt, replay::kMaxRandomDraws + 1); }, "impossible random draws");
    with(
        "a game version of 65535 bytes", [](auto& b) { b[kGameVersionAt] = b[kGameVersionAt + 1] = 0xff; },
        "impossible length");
    with(
        "a song name longer than the file",
        [](auto& b) {
            b[kSongNameAt] = 0xf0;
            b[kSongNameAt + 1] = 0x03;
        },
        "truncated");
    with(
        "4 294 967 295 frames", [](auto& b) { put32(b, kFrameCountAt, 0xffffffffu); }, "impossible length");
    with(
        "more frames than the stream can hold", [](auto& b) { put32(b, kFrameCountAt, 600000u); },
        "impossible length");
    with(
        "fewer frames than the stream holds", [](auto& b) { put32(b, kFrameCountAt, 20u); }, "more frames");
    with(
        "a frame stream beyond the file", [](auto& b) { put32(b, kStreamSizeAt, 0xfffffff0u); },
        "impossible length");
    with(
        "an unknown frame tag", [](auto& b) { b[kStreamAt] = 0x40; }, "unknown tag");
    with(
        "a run of frames beyond any song position",
        [](auto& b) {
            // The song moves 2^40 samples in the first frame, and a run would move it as far again.
            const std::vector<std::uint8_t> stream{0x02, 0x80, 0x80, 0x80, 0x80, 0x80, 0x40, 0xff};
            const std::size_t oldSize = get32(b, kStreamSizeAt);
            b.erase(b.begin() + kStreamAt, b.begin() + static_cast<std::ptrdiff_t>(kStreamAt + oldSize));
            b.insert(b.begin() + kStreamAt, stream.begin(), stream.end());
            put32(b, kStreamSizeAt, static_cast<std::uint32_t>(stream.size()));
            put32(b, kFrameCountAt, 129);
        },
        "impossible song position");
    with(
        "a held mask of ten buttons",
        [](auto& b) {
            b[kStreamAt] = 0x01;
            b[kStreamAt + 1] = 0x80;
            b[kStreamAt + 2] = 0x04;
        },
        "impossible held mask");
    // Four checkpoints end the file, each 4 + 8 bytes, a byte of changed bits and both fields' hashes;
    // their count is just before them.
    constexpr std::size_t kCheckpointBytes = 4 + 8 + 1 + 2;
    with(
        "4 294 967 295 checkpoints",
        [&](auto& b) { put32(b, good.size() - 4 * kCheckpointBytes - 4, 0xffffffffu); }, "impossible length");
    with(
        "a checkpoint changing a field beyond the two named",
        [&](auto& b) { b[good.size() - kCheckpointBytes + 12] |= 4; }, "beyond the 2 named");
    const std::size_t firstName = kStreamAt + get32(good, kStreamSizeAt) + 2;
    with(
        "a first field name sharing bytes with none", [&](auto& b) { b[firstName] = 3; }, "shares more");
    with(
        "65535 fields", [&](auto& b) { b[firstName - 2] = b[firstName - 1] = 0xff; }, "impossible length");
    with(
        "a byte after the end", [](auto& b) { b.push_back(0); }, "after the end");
    // The 130 frames are hashed at 0, 60, 120 and 130; any other set leaves frames unchecked.
    auto checkpointsAt = [&](const char* name, std::vector<std::uint32_t> frames) {
        replay::Replay made = smallReplay();
        made.checkpoints.clear();
        for (std::uint32_t frame : frames)
            made.checkpoints.push_back({frame, frame + 1u, {1, 2}});
        table.push_back({name, replay::encode(made), "checkpoint"});
    };
    checkpointsAt("checkpoints that stop after frame 0", {0});
    checkpointsAt("no checkpoint after the last frame", {0, 60, 120});
    checkpointsAt("no checkpoint before the first frame", {60, 120, 130});
    checkpointsAt("a checkpoint missing in the middle", {0, 120, 130});
    checkpointsAt("a checkpoint off the interval", {0, 61, 120, 130});
    checkpointsAt("an extra checkpoint", {0, 30, 60, 120, 130});
    checkpointsAt("no checkpoint at all", {});
    with(
        "the last checkpoint cut off", [](auto& b) { b.resize(b.size() - 3); }, "truncated");
    return table;
}

TEST(ReplayFormat, TheReaderRejectsEachHostileFileWithAClearMessage)
{
    for (const Hostile& file : hostileFiles()) {
        std::string error;
        const auto replay = replay::decode(file.bytes.data(), file.bytes.size(), &error);
        EXPECT_FALSE(replay) << file.name;
        EXPECT_NE(error.find(file.message), std::string::npos) << file.name << ": \"" << error << "\"";
    }
}

TEST(ReplayFormat, EveryCutOfAValidFileIsRejectedAndRandomDamageNeverCrashes)
{
    const auto good = replay::encode(smallReplay());
    for (std::size_t size = 0; size < good.size(); ++size) {
        std::string error;
        EXPECT_FALSE(replay::decode(good.data(), size, &error)) << "cut at " << size;
        EXPECT_FALSE(error.empty());
    }
    std::uint32_t random = 1;
    for (int mutant = 0; mutant < 5000; ++mutant) {
        auto bytes = good;
        for (int flips = 0; flips < 1 + mutant % 4; ++flips) {
            random = random * 1664525u + 1013904223u;
            bytes[(random >> 8) % bytes.size()] ^= static_cast<std::uint8_t>(1u << ((random >> 4) % 8));
        }
        std::string error;
        const auto replay = replay::decode(bytes.data(), bytes.size(), &error);
        if (replay)
            EXPECT_LE(replay->inputs.size(), replay::kMaxFrames);
        else
            EXPECT_FALSE(error.empty());
    }
}

// Five minutes of play (18000 frames) of varied input, with the checkpoints of a busy play: 240 fields, of
// which 120 change between two checkpoints. The song position moves either as a headless run moves it,
// 735 samples a frame with an uneven step now and then, or as an audio device does, in blocks of 941
// source samples every 21.3 ms, a block or none in most frames.
replay::Replay fiveMinutePlay(bool audioDeviceBlocks)
{
    replay::Replay made = smallReplay();
    made.inputs.clear();
    made.checkpoints.clear();
    made.fields.clear();
    for (int i = 0; i < 240; ++i)
        made.fields.push_back("scope" + std::to_string(i / 20) + ".field" + std::to_string(i % 20));
    std::uint32_t random = 99;
    auto next = [&random] { return (random = random * 1664525u + 1013904223u) >> 8; };
    PadState pad;
    std::uint16_t mask = 0;
    int hold = 0;
    long long position = 0;
    for (int frame = 0; frame < 18000; ++frame) {
        if (hold-- <= 0) {
            mask = static_cast<std::uint16_t>(next() % 128);
            hold = static_cast<int>(next() % 20);
        }
        for (int b = 0; b < kPadButtonCount; ++b)
            pad.counts[static_cast<std::size_t>(b)] =
                (mask >> b) & 1 ? pad.counts[static_cast<std::size_t>(b)] + 1 : 0;
        if (audioDeviceBlocks) // blocks done by the frame's end, with a millisecond of jitter
            position = 941 * static_cast<long long>((frame * 1000.0 / 60.0 + next() % 1000 / 1000.0) /
                                                    (1024000.0 / 48000.0));
        else
            position += 735 + (next() % 10 == 0 ? static_cast<long long>(next() % 600) - 300 : 0);
        made.inputs.push_back({pad, position});
    }
    std::vector<std::uint8_t> hashes(made.fields.size(), 1);
    for (std::uint32_t frame = 0; frame <= 18000; frame += 60) {
        for (std::size_t i = 0; i < hashes.size(); ++i)
            if (i % 2 == 0)
                hashes[i] = static_cast<std::uint8_t>(next());
        made.checkpoints.push_back({frame, next(), hashes});
    }
    return made;
}

TEST(ReplayFormat, AFiveMinutePlayOfVariedInputStaysUnder100KB)
{
    for (bool audioDeviceBlocks : {false, true}) {
        const replay::Replay made = fiveMinutePlay(audioDeviceBlocks);
        const auto bytes = replay::encode(made);
        EXPECT_LT(bytes.size(), 100u * 1024u);
        std::string error;
        const auto back = replay::decode(bytes.data(), bytes.size(), &error);
        ASSERT_TRUE(back) << error;
        expectSamePlay(*back, made);
        std::printf("an 18000-frame replay of varied input, the song moved %s: %zu bytes\n",
                    audioDeviceBlocks ? "in an audio device's blocks" : "as headless", bytes.size());
    }
}

TEST(ReplayFormat, ARecordedPlayRoundTripsThroughItsFile)
{
    testsupport::PlayRun run("1-40 Z RIGHT\n41-90 LEFT UP LSHIFT Z\n91-150 DOWN\n");
    replay::Recorder recorder(0, 0);
    for (int frame = 0; frame < 150; ++frame) {
        run.beginFrame();
        recorder.run(*run.play, PlayInput::sample());
    }
    const replay::Replay made = recorder.finish(*run.play, false);
    ASSERT_EQ(made.inputs.size(), 150u);
    ASSERT_EQ(made.checkpoints.size(), 4u); // 0, 60, 120, 150
    EXPECT_EQ(made.checkpoints.back().hash, run.play->stateHash());
    EXPECT_FALSE(made.song.name.empty());
    EXPECT_GT(made.song.sampleCount, 0u);
    EXPECT_GT(made.song.fileSize, 0u);

    TempFolder folder;
    const std::string path = (folder.path / "play.fdr").string();
    std::string error;
    ASSERT_TRUE(replay::writeFile(path, made, &error)) << error;
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path), fs::directory_iterator{}), 1)
        << "no temporary file is left behind";
    const auto back = replay::readFile(path, &error);
    ASSERT_TRUE(back) << error;
    expectSamePlay(*back, made);
}

// A recording copies the play's state on a checkpoint's frame and hashes it on the frames after, while the
// play goes on: its checkpoints are the ones taken whole on their frames, with the play's state hash. The
// play stops a few frames after a checkpoint, whose hashing the end of the recording finishes.
TEST(ReplayFormat, ARecordingsCheckpointsAreTheOnesTakenWholeOnTheirFrames)
{
    constexpr std::uint32_t kFrames = 183;
    testsupport::PlayRun run("");
    run.restart("1-40 Z RIGHT\n41-90 LEFT UP LSHIFT Z\n91-200 DOWN Z\n");
    replay::Recorder recorder(0, 0);
    for (std::uint32_t frame = 0; frame < kFrames; ++frame) {
        run.beginFrame();
        recorder.run(*run.play, PlayInput::sample());
    }
    const replay::Replay made = recorder.finish(*run.play, false);

    run.restart("");
    replay::FieldTable fields;
    std::vector<replay::Checkpoint> whole;
    std::vector<std::uint64_t> hashes;
    auto take = [&](std::uint32_t frame) {
        whole.push_back(replay::takeCheckpoint(*run.play, frame, fields));
        hashes.push_back(run.play->stateHash());
    };
    take(0);
    for (std::uint32_t frame = 1; frame <= kFrames; ++frame) {
        run.beginFrame();
        run.play->frame(made.inputs[frame - 1]);
        if (frame % replay::kCheckpointInterval == 0 || frame == kFrames)
            take(frame);
    }
    EXPECT_EQ(made.fields, fields.names());
    ASSERT_EQ(made.checkpoints.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        whole[i].fieldHashes.resize(fields.names().size(), 0);
        EXPECT_EQ(made.checkpoints[i], whole[i]) << "checkpoint " << i;
        EXPECT_EQ(made.checkpoints[i].hash, hashes[i]) << "checkpoint " << i;
    }
    EXPECT_NE(whole.front().hash, whole.back().hash);
}

// --- Where replays are saved ---

struct Environment {
    explicit Environment(const char* value)
    {
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            saved = old;
        if (value)
            testsupport::setEnvironment("XDG_DATA_HOME", value);
        else
            testsupport::setEnvironment("XDG_DATA_HOME", std::nullopt);
    }
    ~Environment()
    {
        if (saved)
            testsupport::setEnvironment("XDG_DATA_HOME", saved->c_str());
        else
            testsupport::setEnvironment("XDG_DATA_HOME", std::nullopt);
    }
    std::optional<std::string> saved;
};

TEST(ReplaySaving, TheFolderFollowsXdgDataHomeWhenAbsoluteAndTheNamesSortByDate)
{
#ifdef _WIN32
    // The account's application data stands for ~/.local/share there, and a path without a drive is not
    // absolute.
    const char* absolute = "C:/some data";
    const std::string inAbsolute = "C:\\some data\\ferionda\\replays";
    const std::string fallback = std::string(std::getenv("APPDATA")) + "\\ferionda\\replays";
    const std::vector<const char*> ignored{"relative/data", "/tmp/some data"};
#else
    const char* absolute = "/tmp/some data";
    const std::string inAbsolute = "/tmp/some data/ferionda/replays";
    const std::string fallback =
        std::string(std::getenv("HOME") ? std::getenv("HOME") : ".") + "/.local/share/ferionda/replays";
    const std::vector<const char*> ignored{"relative/data"};
#endif
    {
        Environment data(absolute);
        EXPECT_EQ(replay::replayFolder(), inAbsolute);
    }
    for (const char* value : ignored) {
        Environment data(value);
        EXPECT_EQ(replay::replayFolder(), fallback) << value;
    }
    {
        Environment data(nullptr);
        EXPECT_EQ(replay::replayFolder(), fallback);
    }
    const std::string name = replay::replayFileName("Demo / Song: \"A\"", 1800000000);
    EXPECT_TRUE(hasShape(name, "20##-##-##_##-##-##_Demo___Song___A_.fdr")) << name;
    EXPECT_EQ(replay::safeFileNamePart("../x"), "_._x");
    EXPECT_EQ(replay::safeFileNamePart(""), "song");
    EXPECT_EQ(replay::safeFileNamePart("曲"), "曲");
    EXPECT_LT(replay::replayFileName("a", 1800000000), replay::replayFileName("a", 1800000001));
}

TEST(ReplaySaving, APlayIsSavedInTheReplayFolderAndAFailureIsOneLineAndNoStop)
{
    TempFolder folder;
    Environment data(platform::Utf8FromPath(folder.path).c_str());
    replay::setRecordPath("");
    replay::Replay made = smallReplay();
    const auto first = replay::save(made);
    const auto second = replay::save(made);
    ASSERT_TRUE(first && second);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path / "ferionda" / "replays"))
        names.push_back(entry.path().filename().string());
    ASSERT_EQ(names.size(), 2u) << "two plays in the same second keep both files";
    // Each save answers the file it wrote.
    std::vector<std::string> answered{platform::PathFromUtf8(*first).filename().string(),
                                      platform::PathFromUtf8(*second).filename().string()};
    std::sort(names.begin(), names.end());
    std::sort(answered.begin(), answered.end());
    EXPECT_EQ(answered, names);
    for (const auto& name : names)
        EXPECT_TRUE(hasShape(name, "####-##-##_##-##-##_song.fdr") ||
                    hasShape(name, "####-##-##_##-##-##_song_2.fdr"))
            << name;

    // A file where the folder should be: nothing is saved and the call comes back.
    TempFolder blocked;
    std::ofstream(blocked.path / "ferionda") << "a file";
    Environment blockedData(platform::Utf8FromPath(blocked.path).c_str());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(replay::save(made));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("the replay was not saved"), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// Dates a file or a folder. std::filesystem on Windows opens what it dates as a file, which a folder is not:
// there the folder takes the time a file was given.
void setWriteTime(const fs::path& path, fs::file_time_type time)
{
#ifdef _WIN32
    if (fs::is_directory(path)) {
        const fs::path stamp = path.parent_path() / "write-time-stamp";
        std::ofstream(stamp).put('x');
        fs::last_write_time(stamp, time);
        FILETIME written{};
        const HANDLE file =
            ::CreateFileW(stamp.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ::GetFileTime(file, nullptr, nullptr, &written);
        ::CloseHandle(file);
        fs::remove(stamp);
        const HANDLE folder =
            ::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        ASSERT_TRUE(::SetFileTime(folder, nullptr, nullptr, &written)) << path;
        ::CloseHandle(folder);
        return;
    }
#endif
    fs::last_write_time(path, time);
}

// A save killed between creating its temporary file and renaming it leaves the temporary behind: the next
// save into the folder clears those a day old, and nothing else.
TEST(ReplaySaving, TheNextSaveClearsOnlyTheRecordersOwnTemporariesADayOld)
{
    TempFolder folder;
    Environment data(platform::Utf8FromPath(folder.path).c_str());
    replay::setRecordPath("");
    const fs::path replays = folder.path / "ferionda" / "replays";
    fs::create_directories(replays);
    struct File {
        const char* name;
        bool folder;
        int hoursOld;
        bool remains;
    };
    const File files[] = {
        {".2026-01-02_03-04-05_song.fdr.Ab12Cd", false, 25, false},
        {".2026-01-02_03-04-05_song.fdr.Zz9aB0", false, 24 * 30, false},
        {".2026-01-02_03-04-05_song.fdr.Xy34Uv", false, 1, true},       // a save still writing
        {"2026-01-02_03-04-05_song.fdr", false, 48, true},              // a finished replay
        {".2026-01-02_03-04-05_song.fdr.Ab12Cd.keep", false, 48, true}, // someone else's name
        {".notes.txt.Ab12Cd", false, 48, true},                         // another program's temporary
        {".song.fdr.Ab1", false, 48, true},
        {"notes.txt", false, 48, true},
        {".2026-01-02_03-04-05_song.fdr.Qq12Rr", true, 48, true}, // a folder named like one
    };
    const auto now = fs::file_time_type::clock::now();
    for (const File& file : files) {
        const fs::path path = replays / file.name;
        if (file.folder)
            fs::create_directory(path);
        else
            std::ofstream(path) << "bytes";
        setWriteTime(path, now - std::chrono::hours(file.hoursOld));
    }
    ASSERT_TRUE(replay::save(smallReplay()));
    for (const File& file : files)
        EXPECT_EQ(fs::exists(replays / file.name), file.remains) << file.name;
}

// --- The real program ---

// The demo song's play from the title: Z on frame 5 opens the music select, Z on frame 20 chooses the
// song, the first play frame is 215; the run stops at frame 400 inside the play, which is written.
constexpr const char* kScript =
    "5 Z\n20 Z\n215-260 Z RIGHT\n261-300 LEFT UP\n301-340 Z LSHIFT DOWN\n341-400 Z\n";

class ReplayProgram : public testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        folder = new TempFolder;
        std::ofstream(folder->path / "play.input") << kScript;
        recorded = (folder->path / "play.fdr").string();
        const auto run = testsupport::runGame({"--headless", "--frames", "400", "--input",
                                               (folder->path / "play.input").string(), "--record", recorded});
        recordRun = run;
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }
    static testsupport::GameRun verify(const std::string& path, const std::string& workingFolder = {})
    {
        return testsupport::runGame({"--verify-replay", path}, workingFolder);
    }
    static int lines(const std::string& text)
    {
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }

    static inline TempFolder* folder = nullptr;
    static inline std::string recorded;
    static inline testsupport::GameRun recordRun;
};

// An environment variable unset for a scope.
class Unset
{
  public:
    explicit Unset(const char* name) : name_(name)
    {
        if (const char* old = std::getenv(name))
            saved_ = old;
        testsupport::setEnvironment(name, std::nullopt);
    }
    ~Unset()
    {
        if (saved_)
            testsupport::setEnvironment(name_, saved_->c_str());
    }
    Unset(const Unset&) = delete;
    Unset& operator=(const Unset&) = delete;

  private:
    const char* name_;
    std::optional<std::string> saved_;
};

// A folder of the account's own put back as it was when the test ends: what a run added there goes (a
// folder that was missing goes whole), and a file it changed (a record counted, a song cached) gets its
// bytes back.
class PutBack
{
  public:
    explicit PutBack(const fs::path& folder) : folder_(folder)
    {
        fs::path top = folder;
        while (!fs::exists(top.parent_path()))
            top = top.parent_path();
        if (!fs::exists(top)) {
            made_ = top;
            return;
        }
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            std::optional<std::string> bytes;
            if (entry.is_regular_file()) {
                std::ifstream file(entry.path(), std::ios::binary);
                bytes = std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            }
            before_.emplace(entry.path(), std::move(bytes));
        }
    }
    ~PutBack()
    {
        std::error_code error;
        if (!made_.empty()) {
            fs::remove_all(made_, error);
            return;
        }
        std::vector<fs::path> added = this->added();
        std::sort(added.rbegin(), added.rend());
        for (const fs::path& path : added)
            fs::remove_all(path, error);
        for (const auto& [path, bytes] : before_)
            if (bytes)
                std::ofstream(path, std::ios::binary | std::ios::trunc) << *bytes;
    }
    PutBack(const PutBack&) = delete;
    PutBack& operator=(const PutBack&) = delete;

    // What is there now that was not before.
    std::vector<fs::path> added() const
    {
        std::vector<fs::path> found;
        std::error_code error;
        for (auto entry = fs::recursive_directory_iterator(folder_, error); !error && entry != fs::end(entry);
             entry.increment(error))
            if (!before_.contains(entry->path()))
                found.push_back(entry->path());
        return found;
    }

  private:
    fs::path folder_;
    fs::path made_;
    std::map<fs::path, std::optional<std::string>> before_;
};

// HOME unset (and the XDG variables with it): the account's home folder serves instead, and a play to the
// result, which saves its replay, fills the song cache and counts the record, leaves the working folder as
// empty as it found it.
TEST(ReplaySaving, WithoutHomeARealPlayWritesNothingIntoTheWorkingFolder)
{
    TempFolder working;
    TempFolder scripts;
    // The demo song from the title, left alone until its last life is lost and the result shows.
    std::ofstream(scripts.path / "play.input") << "5 Z\n20 Z\n";
    const Unset home("HOME"), data("XDG_DATA_HOME"), cache("XDG_CACHE_HOME"), config("XDG_CONFIG_HOME");
    const PutBack dataAsItWas(xdg::dataFolder());
    const PutBack cacheAsItWas(xdg::cacheFolder());

    const auto run = testsupport::runGame(
        {"--headless", "--frames", "4000", "--input", (scripts.path / "play.input").string()},
        working.path.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    std::vector<std::string> left;
    for (const auto& entry : fs::recursive_directory_iterator(working.path))
        left.push_back(entry.path().string());
    EXPECT_TRUE(left.empty()) << left.front();

    // Where the files went instead, when the account's home can take them.
    const fs::path accountHome = xdg::dataFolder().parent_path().parent_path().parent_path();
    const fs::path probe = accountHome / ".ferionda-write-probe";
    // Closed before it is removed, which Windows refuses for an open file.
    const bool written = std::ofstream(probe).good();
    if (written && fs::remove(probe)) {
        const auto added = dataAsItWas.added();
        EXPECT_TRUE(std::any_of(added.begin(), added.end(),
                                [](const fs::path& path) {
                                    return path.parent_path().filename() == "replays" &&
                                           path.extension() == ".fdr";
                                }))
            << "the replay is in " << xdg::dataFolder() / "replays";
        EXPECT_TRUE(fs::exists(xdg::cacheFolder() / "library.sqlite"));
    }
}

TEST_F(ReplayProgram, ARecordedPlayVerifiesWithExitCode0)
{
    ASSERT_EQ(recordRun.exitCode, 0) << recordRun.output;
    std::string error;
    const auto made = replay::readFile(recorded, &error);
    ASSERT_TRUE(made) << error;
    EXPECT_EQ(made->inputs.size(), 400u - 214u);
    EXPECT_FALSE(made->finished);
    const auto run = verify(recorded);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(lines(run.output), 1) << run.output;
    EXPECT_NE(run.output.find(": OK: 186 frames"), std::string::npos) << run.output;
}

TEST_F(ReplayProgram, OneChangedInputFrameIsADesyncWithExitCode1NamingThatFrameOrALaterOne)
{
    std::string error;
    auto made = replay::readFile(recorded, &error);
    ASSERT_TRUE(made) << error;
    constexpr int kChanged = 70;
    PadState& pad = made->inputs[kChanged - 1].pad;
    pad.set(PadButton::left, pad.get(PadButton::left) > 0 ? 0 : 1);
    pad.set(PadButton::up, pad.get(PadButton::up) > 0 ? 0 : 1);
    const std::string changed = (folder->path / "changed.fdr").string();
    ASSERT_TRUE(replay::writeFile(changed, *made, &error)) << error;
    const auto run = verify(changed);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    constexpr std::string_view kDesync = "DESYNC: first differing hash after frame ";
    const std::size_t at = run.output.find(kDesync);
    ASSERT_NE(at, std::string::npos) << run.output;
    const int frame = std::atoi(run.output.c_str() + at + kDesync.size());
    EXPECT_GE(frame, kChanged);
    EXPECT_LE(frame, kChanged + replay::kCheckpointInterval);
    // Toggled directions move the player: its position is named field by field.
    EXPECT_NE(run.output.find("differing: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("player.x"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("made by version"), std::string::npos)
        << "the same version says nothing: " << run.output;
    EXPECT_EQ(lines(run.output), 1) << run.output;

    // The same desync in a replay of another game version names both versions.
    made->gameVersion = "ferionda 0.9";
    ASSERT_TRUE(replay::writeFile(changed, *made, &error)) << error;
    const auto older = verify(changed);
    EXPECT_EQ(older.exitCode, 1) << older.output;
    EXPECT_NE(
        older.output.find(std::string("the replay was made by version ferionda 0.9 and this is version ") +
                          replay::kGameVersion),
        std::string::npos)
        << older.output;
}

// The state hash takes each picture by its place in its registry, not by its handle number: the recorded
// play verifies in a session whose pictures were loaded otherwise than in the frame loop, one picture
// before the registries and the bullet sheets before Image, so that every handle number moves. (The
// registries load on their first use in the process, which this case has to itself where every case runs
// alone, as on Linux.)
TEST_F(ReplayProgram, ARecordedPlayVerifiesWithItsPicturesLoadedInAnotherOrder)
{
    std::string error;
    const auto made = replay::readFile(recorded, &error);
    ASSERT_TRUE(made) << error;
    // The pictures are in the hashed state: an afterimage or the boss's magic circle (the field is there only
    // while an effect is), and the cut-in's circle, taken when the cut-in starts.
    auto hashesOf = [&](std::string_view field) {
        std::vector<std::uint8_t> hashes;
        const auto at = std::find(made->fields.begin(), made->fields.end(), field);
        for (const replay::Checkpoint& checkpoint : made->checkpoints)
            hashes.push_back(at == made->fields.end() ? 0
                                                      : checkpoint.fieldHashes[at - made->fields.begin()]);
        return hashes;
    };
    const auto effects = hashesOf("effects.graphHandle");
    EXPECT_NE(std::count(effects.begin(), effects.end(), 0), std::ssize(effects));
    const auto circle = hashesOf("cutIn.magicCircle.graphHandle");
    EXPECT_NE(circle.front(), circle.back());

    testsupport::HeadlessSession session;
    ASSERT_NE(platform::LoadGraph("dat/image/board/title.png"), -1);
    ImageBullet::getInstance();
    Image::getInstance();
    testing::internal::CaptureStdout();
    const int code = replay::verifyReplay(recorded, *made);
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(code, replay::kMatch) << said;
    EXPECT_NE(said.find(": OK: 186 frames"), std::string::npos) << said;
}

// A play paused while its song plays (from frame 437) and resumed 30 frames later: the paused frames are
// not play frames, so they are not recorded, and the replay verifies.
TEST_F(ReplayProgram, APlayRecordedAcrossAPauseVerifies)
{
    std::ofstream(folder->path / "paused.input")
        << "5 Z\n20 Z\n22-700 Z\n300-340 LEFT\n500 ESC\n510 DOWN\n530 ESC\n"
           "540-600 RIGHT UP\n";
    const std::string paused = (folder->path / "paused.fdr").string();
    const auto run = testsupport::runGame({"--headless", "--frames", "700", "--input",
                                           (folder->path / "paused.input").string(), "--record", paused});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::string error;
    const auto made = replay::readFile(paused, &error);
    ASSERT_TRUE(made) << error;
    EXPECT_EQ(made->inputs.size(), 700u - 214u - 31u);
    const auto verified = verify(paused);
    EXPECT_EQ(verified.exitCode, 0) << verified.output;
}

TEST_F(ReplayProgram, AMatchingReplayOfAnotherVersionSaysNothingOfVersions)
{
    std::string error;
    auto made = replay::readFile(recorded, &error);
    ASSERT_TRUE(made) << error;
    made->gameVersion = "ferionda 0.9";
    const std::string other = (folder->path / "other-version.fdr").string();
    ASSERT_TRUE(replay::writeFile(other, *made, &error)) << error;
    const auto run = verify(other);
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("made by version"), std::string::npos) << run.output;
}

TEST_F(ReplayProgram, WithoutTheSongInTheLibraryTheExitCodeIs2)
{
    TempFolder elsewhere;
    fs::create_directories(elsewhere.path / "PlayList");
    auto run = verify(recorded, elsewhere.path.string());
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("is not in the song library"), std::string::npos) << run.output;

    // A song of the same name and size that decodes to other samples.
    std::string error;
    auto made = replay::readFile(recorded, &error);
    ASSERT_TRUE(made) << error;
    made->song.sampleHash ^= 1;
    const std::string other = (folder->path / "other-samples.fdr").string();
    ASSERT_TRUE(replay::writeFile(other, *made, &error)) << error;
    run = verify(other);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("decodes to other samples"), std::string::npos) << run.output;
}

TEST_F(ReplayProgram, ATruncatedOrForeignFileHasExitCode3AndAClearMessage)
{
    auto bytes = readBytes(recorded);
    ASSERT_GT(bytes.size(), 100u);
    bytes.resize(100);
    const fs::path truncated = folder->path / "truncated.fdr";
    writeBytes(truncated, bytes);
    auto run = verify(truncated.string());
    EXPECT_EQ(run.exitCode, 3) << run.output;
    EXPECT_NE(run.output.find("INVALID: not a valid replay: "), std::string::npos) << run.output;
    EXPECT_EQ(lines(run.output), 1) << run.output;

    run = verify("dat/font/../sound/cdeath.wav");
    EXPECT_EQ(run.exitCode, 3) << run.output;
    EXPECT_NE(run.output.find("wrong magic"), std::string::npos) << run.output;
    run = verify((folder->path / "missing.fdr").string());
    EXPECT_EQ(run.exitCode, 3) << run.output;
}

// Recorded files changed where the reader's checks must catch them before anything is played: a claim of
// draws that would take hours to step over, and checkpoints that leave all but the start unchecked.
TEST_F(ReplayProgram, ADoctoredFileIsInvalidAtOnceWithExitCode3)
{
    std::string error;
    const auto made = replay::readFile(recorded, &error);
    ASSERT_TRUE(made) << error;
    struct Case {
        const char* name;
        void (*change)(replay::Replay&);
        const char* message;
    };
    const Case cases[] = {
        {"2^40 random draws", [](replay::Replay& r) { r.randomDraws = 1ull << 40; },
         "impossible random draws"},
        {"checkpoints that stop after frame 0", [](replay::Replay& r) { r.checkpoints.resize(1); },
         "checkpoint"},
    };
    for (const Case& c : cases) {
        replay::Replay doctored = *made;
        c.change(doctored);
        const std::string path = (folder->path / "doctored.fdr").string();
        ASSERT_TRUE(replay::writeFile(path, doctored, &error)) << error;
        const auto run = testsupport::runGame({"--verify-replay", path}, {}, 60);
        EXPECT_EQ(run.exitCode, 3) << c.name << ": " << run.output;
        EXPECT_NE(run.output.find("INVALID: not a valid replay: "), std::string::npos)
            << c.name << ": " << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.name << ": " << run.output;
        EXPECT_EQ(lines(run.output), 1) << c.name << ": " << run.output;
    }
}

// --- Watching ---

// Runs --replay headless with this input script and no frame limit: the run ends only when the script's Z
// confirms the result. The replay folder is one of the test's own, to show that nothing is recorded.
testsupport::GameRun watch(const std::string& path, const std::string& script, const TempFolder& data)
{
    Environment environment(platform::Utf8FromPath(data.path).c_str());
    const fs::path input = data.path / "watch.input";
    std::ofstream(input) << script;
    return testsupport::runGame({"--headless", "--input", input.string(), "--replay", path});
}

// The number after `label` in text, or -1.
long long numberAfter(const std::string& text, std::string_view label)
{
    const std::size_t at = text.find(label);
    return at == std::string::npos ? -1 : std::atoll(text.c_str() + at + label.size());
}

TEST_F(ReplayProgram, WatchingEndsInTheRecordedStateWhateverIsPressedAndFastOnlyShowsFewerFrames)
{
    std::string error;
    const auto made = replay::readFile(recorded, &error);
    ASSERT_TRUE(made) << error;
    char hash[32];
    std::snprintf(hash, sizeof hash, "state hash %016llx,",
                  static_cast<unsigned long long>(made->checkpoints.back().hash));

    struct Case {
        const char* name;
        const char* script;
        long long shownFrames;
    };
    // The play's first frame comes some 195 loop frames in (loading and the intro); Z on 700 confirms
    // the result. Held directions, shot, slow and X reach the pad but not the play.
    const Case cases[] = {
        {"nothing pressed", "700 Z\n", 186},
        {"the player's keys held", "1-690 Z LEFT UP LSHIFT X\n150-400 PAD_A PAD_RIGHT\n700 Z\n", 186},
        {"the fast key held throughout", "1-690 LCTRL\n700 Z\n", (186 + 3) / 4},
    };
    for (const Case& c : cases) {
        TempFolder data;
        const auto run = watch(recorded, c.script, data);
        EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.output;
        EXPECT_NE(run.output.find(": OK: watched 186 of 186 frames"), std::string::npos)
            << c.name << ": " << run.output;
        EXPECT_NE(run.output.find(hash), std::string::npos) << c.name << ": " << run.output;
        EXPECT_EQ(numberAfter(run.output, "frames in "), c.shownFrames) << c.name << ": " << run.output;
        EXPECT_FALSE(fs::exists(data.path / "ferionda" / "replays"))
            << c.name << ": watching records nothing";
    }
}

TEST_F(ReplayProgram, WatchingAnInvalidFileOrOneWithoutItsSongSaysSoOnceWithExitCode3Or2)
{
    TempFolder data;
    const fs::path truncated = folder->path / "watch-truncated.fdr";
    auto bytes = readBytes(recorded);
    bytes.resize(100);
    writeBytes(truncated, bytes);
    auto run = watch(truncated.string(), "", data);
    EXPECT_EQ(run.exitCode, 3) << run.output;
    EXPECT_NE(
        run.output.find("cannot watch the replay " + truncated.string() + ": not a valid replay: truncated"),
        std::string::npos)
        << run.output;
    EXPECT_EQ(lines(run.output), 1) << run.output;

    TempFolder elsewhere;
    fs::create_directories(elsewhere.path / "PlayList");
    {
        Environment environment(platform::Utf8FromPath(data.path).c_str());
        run = testsupport::runGame({"--headless", "--replay", recorded}, elsewhere.path.string());
    }
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("is not in the song library"), std::string::npos) << run.output;
    EXPECT_EQ(lines(run.output), 1) << run.output;

    // A song of the same name and size that decodes to other samples is found out once it is loaded.
    std::string error;
    auto made = replay::readFile(recorded, &error);
    ASSERT_TRUE(made) << error;
    made->song.sampleHash ^= 1;
    const std::string other = (folder->path / "watch-other-samples.fdr").string();
    ASSERT_TRUE(replay::writeFile(other, *made, &error)) << error;
    run = watch(other, "", data);
    EXPECT_EQ(run.exitCode, 2) << run.output;
    EXPECT_NE(run.output.find("decodes to other samples"), std::string::npos) << run.output;
    EXPECT_EQ(lines(run.output), 1) << run.output;
}

} // namespace
