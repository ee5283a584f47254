// --verify-replay: the replay played again headless, with the play's update path only.
#include <climits>
#include <cstdio>
#include <memory>

#include "music/MusicData.h"
#include "music/NewMusic.h"
#include "platform/audio/Sound.h"
#include "platform/frame/Frame.h"
#include "platform/system/Files.h"
#include "platform/system/Runtime.h"
#include "platform/system/System.h"
#include "platform/video/Graphics.h"
#include "play/Play.h"
#include "play/Registries.h"
#include "replay/Recorder.h"

namespace replay
{

namespace
{

constexpr int kMatch = 0;
constexpr int kDesync = 1;
constexpr int kSongMissing = 2;
constexpr int kInvalid = 3;
// Not a verdict on the replay: the game itself could not start.
constexpr int kCannotRun = 4;

int verdict(int code, const std::string& path, const std::string& text)
{
    static constexpr const char* kWords[] = {"OK", "DESYNC", "SONG MISSING", "INVALID", "CANNOT RUN"};
    std::printf("replay %s: %s: %s\n", path.c_str(), kWords[code], text.c_str());
    std::fflush(stdout);
    return code;
}

std::string hex(std::uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::string describe(const SongIdentity& song)
{
    return "\"" + song.name + "\" (" + std::to_string(song.fileSize) + " bytes, " + std::to_string(song.sampleRate) +
           " Hz, " + std::to_string(song.sampleCount) + " samples, sample hash " + hex(song.sampleHash) + ")";
}

// The names of the groups whose hashes differ, by name, so that a file with other groups still compares.
std::string differingGroups(const Replay& replay, const Checkpoint& recorded, const Checkpoint& now)
{
    const auto& groups = fieldGroups();
    std::string names;
    for (std::size_t i = 0; i < replay.groups.size() && i < recorded.groupHashes.size(); ++i) {
        for (std::size_t j = 0; j < groups.size(); ++j) {
            if (groups[j] == replay.groups[i] && now.groupHashes[j] != recorded.groupHashes[i])
                names += (names.empty() ? "" : ", ") + groups[j];
        }
    }
    return names.empty() ? "(no group differs: the hash alone)" : names;
}

void releaseSong()
{
    NewMusic& music = NewMusic::getInstance();
    platform::StopSoundMem(music.soundHandle);
    platform::DeleteSoftSound(music.softSoundHandle);
    platform::DeleteGraph(music.soundHandle, false);
}

int verifyLoaded(const std::string& path, const Replay& replay)
{
    // As the game loads them, so that every picture has the handle number it had in the recorded play
    // (the state hash includes some of them).
    loadRegistries();
    // The song: by its shown name and file size in the library (every song folder), then by its decoded
    // samples.
    const NewMusic& music = NewMusic::getInstance();
    int musicNum = -1;
    for (int i = 0; i < music.songCount && musicNum < 0; ++i) {
        const auto data = music.getMusicData(i);
        if (data->name == replay.song.name &&
            platform::FileRead_size(data->path()) == static_cast<std::int64_t>(replay.song.fileSize))
            musicNum = i;
    }
    if (musicNum < 0) {
        std::string folders;
        for (const std::string& folder : music.folders())
            folders += (folders.empty() ? "" : ", ") + folder;
        return verdict(kSongMissing, path,
                       "the song " + describe(replay.song) + " is not in the song library (" +
                           std::to_string(music.songCount) + " songs in " + folders + ")");
    }

    platform::SRand(replay.seed);
    for (std::uint64_t draw = 0; draw < replay.randomDraws; ++draw)
        platform::GetRand(INT_MAX); // one raw draw each: 2^31 divides 2^32, so nothing is rejected
    auto play = std::make_unique<Play>(replay.stage, musicNum);
    play->loadAll();
    const SongIdentity loaded = loadedSongIdentity(musicNum);
    if (loaded.sampleRate != replay.song.sampleRate || loaded.sampleCount != replay.song.sampleCount ||
        loaded.sampleHash != replay.song.sampleHash) {
        play.reset();
        releaseSong();
        return verdict(kSongMissing, path,
                       "the song \"" + replay.song.name + "\" in the library decodes to other samples: " +
                           describe(loaded) + ", the replay's " + describe(replay.song));
    }

    std::size_t next = 0;
    std::uint32_t matched = 0;
    auto check = [&](std::uint32_t frame) -> std::optional<std::string> {
        if (next >= replay.checkpoints.size() || replay.checkpoints[next].frame != frame)
            return std::nullopt;
        const Checkpoint& recorded = replay.checkpoints[next++];
        const Checkpoint now = takeCheckpoint(*play, frame);
        if (now.hash == recorded.hash) {
            matched = frame;
            return std::nullopt;
        }
        return "first differing hash after frame " + std::to_string(frame) + " (the state matched after frame " +
               std::to_string(matched) + "): " + hex(now.hash) + " instead of " + hex(recorded.hash) +
               "; differing: " + differingGroups(replay, recorded, now);
    };

    std::optional<std::string> desync = check(0);
    const auto frames = static_cast<std::uint32_t>(replay.inputs.size());
    for (std::uint32_t frame = 1; frame <= frames && !desync; ++frame) {
        const bool ended = play->frame(replay.inputs[frame - 1]);
        desync = check(frame);
        if (!desync && ended && frame < frames)
            desync = "the play ended after frame " + std::to_string(frame) + ", the replay goes on to frame " +
                     std::to_string(frames);
        if (!desync && !ended && frame == frames && replay.finished)
            desync = "the play did not end after frame " + std::to_string(frame) + ", where the replay ended";
    }
    play.reset();
    releaseSong();
    if (desync)
        return verdict(kDesync, path, *desync);
    return verdict(kMatch, path,
                   std::to_string(frames) + " frames, " + std::to_string(replay.checkpoints.size()) +
                       " hashes match (song \"" + replay.song.name + "\", stage " + std::to_string(replay.stage) +
                       (replay.finished ? ", finished" : ", unfinished") + ")");
}

} // namespace

int verifyReplayFile(const std::string& path)
{
    std::string error;
    const auto replay = readFile(path, &error);
    if (!replay)
        return verdict(kInvalid, path, "not a valid replay: " + error);

    platform::RunOptions options;
    options.headless = true;
    options.seed = replay->seed;
    platform::Configure(options);
    if (platform::Init() != 0) {
        platform::End();
        return verdict(kCannotRun, path, "the headless platform did not start");
    }
    const int code = verifyLoaded(path, *replay);
    platform::End();
    return code;
}

} // namespace replay
