// --verify-replay: the replay played again headless, with the play's update path only.
#include <algorithm>
#include <cstdio>
#include <memory>

#include "music/LoadedSong.h"
#include "platform/frame/Frame.h"
#include "platform/system/Runtime.h"
#include "play/Play.h"
#include "replay/Playback.h"
#include "replay/Recorder.h"

namespace replay
{

namespace
{

// Not a verdict on the replay: the game itself could not start.
constexpr int kCannotRun = 4;

// Prints the one result line and hands the code back unchanged, so a caller can end with "return
// verdict(...)". The code is also the index into kWords: it must be 0 to 4, and the words must
// stay in the order of the codes' values, as kCannotRun = 4 picks the last one.
int verdict(int code, const std::string& path, const std::string& text)
{
    static constexpr const char* kWords[] = {"OK", "DESYNC", "SONG MISSING", "INVALID", "CANNOT RUN"};
    std::printf("replay %s: %s: %s\n", path.c_str(), kWords[code], text.c_str());
    std::fflush(stdout);
    return code;
}

// Padded to 16 digits so that two hashes line up when compared: 255 gives 00000000000000ff.
std::string hex(std::uint64_t value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

// The names of the fields whose hashes differ; a field that only one of the two states has differs too.
std::string differingFields(const FieldTable& fields, const Checkpoint& recorded, const Checkpoint& now)
{
    std::string names;
    // The lists may differ in length; past its end the shorter one counts as 0, the value for a
    // field the state did not have. Both must follow the order of the field table, since i also
    // picks the name.
    const std::size_t count = std::max(recorded.fieldHashes.size(), now.fieldHashes.size());
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t was = i < recorded.fieldHashes.size() ? recorded.fieldHashes[i] : 0;
        const std::uint8_t is = i < now.fieldHashes.size() ? now.fieldHashes[i] : 0;
        if (was != is)
            names += (names.empty() ? "" : ", ") + fields.names()[i];
    }
    // Two different values can fold to the same 8 bits, so the state hashes may differ while no
    // field's does.
    return names.empty() ? "(no single field's hash differs: the state hash alone)" : names;
}

} // namespace

// The platform must be running already, and the caller ends it afterwards.
int verifyReplay(const std::string& path, const Replay& replay)
{
    // The song: by its shown name and file size in the library, then by its decoded samples.
    std::string error;
    const int musicNum = findSong(replay.song, &error);
    if (musicNum < 0)
        return verdict(kSongMissing, path, error);

    // Restored before the play is built, so that any draw made from its construction on continues
    // from the recorded position.
    restoreRandom(replay);
    auto play = std::make_unique<Play>(replay.stage, musicNum);
    play->loadAll();
    if (!sameSamples(replay.song, musicNum, &error)) {
        play.reset();
        LoadedSong::getInstance().release();
        return verdict(kSongMissing, path, error);
    }

    FieldTable fields(replay.fields);
    std::size_t next = 0;
    std::uint32_t matched = 0;
    // Call it with rising frame numbers: checkpoints are used up in order through next. With
    // checkpoints at 0, 60 and 100, check(59) returns at once and check(60) compares the second.
    // An empty result means either a match or nothing to compare.
    auto check = [&](std::uint32_t frame) -> std::optional<std::string> {
        if (next >= replay.checkpoints.size() || replay.checkpoints[next].frame != frame)
            return std::nullopt;
        const Checkpoint& recorded = replay.checkpoints[next++];
        const Checkpoint now = takeCheckpoint(*play, frame, fields);
        if (now.hash == recorded.hash) {
            matched = frame;
            return std::nullopt;
        }
        return "first differing hash after frame " + std::to_string(frame) +
               " (the state matched after frame " + std::to_string(matched) + "): " + hex(now.hash) +
               " instead of " + hex(recorded.hash) + "; differing: " + differingFields(fields, recorded, now);
    };

    std::optional<std::string> desync = check(0);
    const auto frames = static_cast<std::uint32_t>(replay.inputs.size());
    // A frame's number is the count of frames run after it, so frame 1 takes inputs[0]. The loop
    // stops at the first difference, because later ones would only follow from it.
    for (std::uint32_t frame = 1; frame <= frames && !desync; ++frame) {
        const bool ended = play->frame(replay.inputs[frame - 1]);
        desync = check(frame);
        // The hash is compared first, so a differing state is reported rather than the wrong
        // ending it may cause. Ending on the last frame is accepted even when the replay is not
        // marked finished.
        if (!desync && ended && frame < frames)
            desync = "the play ended after frame " + std::to_string(frame) +
                     ", the replay goes on to frame " + std::to_string(frames);
        if (!desync && !ended && frame == frames && replay.finished)
            desync = "the play did not end after frame " + std::to_string(frame) + ", where the replay ended";
    }
    play.reset();
    LoadedSong::getInstance().release();
    // Another version alone is no failure: it is only added to the text as a likely cause once a
    // desync is found.
    if (desync && replay.gameVersion != kGameVersion)
        *desync +=
            "; the replay was made by version " + replay.gameVersion + " and this is version " + kGameVersion;
    if (desync)
        return verdict(kDesync, path, *desync);
    return verdict(kMatch, path,
                   std::to_string(frames) + " frames, " + std::to_string(replay.checkpoints.size()) +
                       " hashes match (song \"" + replay.song.name + "\", stage " +
                       std::to_string(replay.stage) + (replay.finished ? ", finished" : ", unfinished") +
                       ")");
}

int verifyReplayFile(const std::string& path)
{
    std::string error;
    const auto replay = readFile(path, &error);
    if (!replay)
        return verdict(kInvalid, path, "not a valid replay: " + error);

    // The seed goes in before Init; the draws made since that seed are stepped over later, in
    // verifyReplay.
    platform::RunOptions options;
    options.headless = true;
    options.seed = replay->seed;
    platform::Configure(options);
    if (platform::Init() != 0) {
        platform::End();
        return verdict(kCannotRun, path, "the headless platform did not start");
    }
    // verifyReplay has destroyed its play and released the song on each of its returns, so nothing
    // of them is left when the platform ends.
    const int code = verifyReplay(path, *replay);
    platform::End();
    return code;
}

} // namespace replay
