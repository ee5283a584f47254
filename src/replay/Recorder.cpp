/*
 * Records a play while it runs and writes the result to disk. Recorder::run passes each input to
 * the play, appends it, and spreads the hashing of each checkpoint over the frames that follow;
 * finish closes the last checkpoint and adds the song's identity, and save chooses a path and
 * writes. Whole and spread checkpoints both end in checkpointOf, which numbers the fields through
 * a FieldTable. The --record path and its used flag are shared state that decides where the next
 * save goes.
 */
#include "replay/Recorder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "music/LoadedSong.h"
#include "music/NewMusic.h"
#include "platform/audio/Sound.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/Files.h"
#include "platform/system/System.h"
#include "platform/system/Utf8Path.h"
#include "play/Play.h"
#include "play/PlayState.h"
#include "settings/XdgFolders.h"

namespace replay
{

namespace
{

// Counted in play frames at 60 to the second, so a minute is 3600 and five minutes are 18000.
constexpr std::size_t kOneMinute = 60 * 60;
constexpr std::size_t kFiveMinutes = 5 * kOneMinute;

std::string& recordPath()
{
    static std::string path;
    return path;
}

bool& recordPathUsed()
{
    static bool used = false;
    return used;
}

// A save killed before its rename leaves its hidden temporary file; one a day old is no save in progress.
void clearStaleTemporaries(const std::filesystem::path& folder)
{
    namespace fs = std::filesystem;
    const auto dayAgo = fs::file_time_type::clock::now() - std::chrono::hours(24);
    std::error_code fault;
    for (fs::directory_iterator at(folder, fault), end; !fault && at != end; at.increment(fault)) {
        const fs::directory_entry& entry = *at;
        // Separate from fault, so that trouble with one entry skips that entry, while trouble with
        // the folder itself ends the loop.
        std::error_code entryFault;
        if (!platform::IsAtomicFileTemporary(platform::Utf8FromPath(entry.path().filename()), ".fdr") ||
            !entry.is_regular_file(entryFault) || entry.is_symlink(entryFault))
            continue;
        const auto written = entry.last_write_time(entryFault);
        if (!entryFault && written < dayAgo)
            fs::remove(entry.path(), entryFault);
    }
}

} // namespace

FieldTable::FieldTable(const std::vector<std::string>& names)
{
    // A repeated name gets no second place and moves the later ones up: a, b, a, c puts c at 2,
    // not 3.
    for (const auto& name : names)
        place(name);
}

std::size_t FieldTable::place(const std::string& name)
{
    // try_emplace leaves a known name's place alone. A new name gets the list's present size,
    // which is where push_back then puts it, so list and places stay in step.
    const auto [found, added] = places.try_emplace(name, list.size());
    if (added)
        list.push_back(name);
    return found->second;
}

namespace
{

// Expects a state already folded, and turns each field's 64-bit hash into one byte at the field's
// place.
Checkpoint checkpointOf(const PlayState& state, std::uint32_t frame, FieldTable& fields)
{
    Checkpoint checkpoint;
    checkpoint.frame = frame;
    checkpoint.hash = state.hash();
    // Names known from earlier checkpoints start as absent, and those this state has are filled in
    // below. A name met here for the first time makes the list longer.
    checkpoint.fieldHashes.assign(fields.names().size(), 0);
    for (const auto& [name, hash] : state.fields()) {
        const std::size_t place = fields.place(name);
        if (place >= checkpoint.fieldHashes.size())
            checkpoint.fieldHashes.resize(place + 1, 0);
        // 0 stands for a field the state does not have.
        auto folded = static_cast<std::uint8_t>(hash);
        // XORs the eight bytes of the hash into one: 0x0102 becomes 0x02 ^ 0x01 = 0x03.
        for (int shift = 8; shift < 64; shift += 8)
            folded = static_cast<std::uint8_t>(folded ^ (hash >> shift));
        // A field that folds to 0 is stored as 1, or it would read as absent.
        checkpoint.fieldHashes[place] = folded != 0 ? folded : 1;
    }
    return checkpoint;
}

} // namespace

Checkpoint takeCheckpoint(const Play& play, std::uint32_t frame, FieldTable& fields)
{
    // Copies and hashes in one call, which suits the end of a play, where no later frames are left
    // to share the work.
    PlayState state(PlayState::Keep::byName);
    play.record(state);
    state.fold();
    return checkpointOf(state, frame, fields);
}

void SpreadCheckpoint::begin(const Play& play, std::uint32_t checkpointFrame)
{
    state.clear();
    play.record(state);
    frame = checkpointFrame;
    // Rounded up so that kShares steps cover the whole copy: were kShares 30, 100 unfolded entries
    // would give shares of 4. The lower bound keeps a share from being 0.
    share = std::max<std::size_t>(1, (state.unfolded() + kShares - 1) / kShares);
    begun = true;
}

bool SpreadCheckpoint::step()
{
    // Needs begin first, which sets the share; Recorder asks pending before it calls this.
    return state.fold(share);
}

Checkpoint SpreadCheckpoint::take(FieldTable& fields)
{
    // Finishes the hashing however many steps were run. The checkpoint carries the frame given to
    // begin, not the frame the play has reached by now.
    state.fold();
    begun = false;
    return checkpointOf(state, frame, fields);
}

SongIdentity loadedSongIdentity(int musicNum)
{
    SongIdentity song;
    const NewMusic& music = NewMusic::getInstance();
    // Name and size come from the library by number, the samples from whatever song is loaded. A
    // number out of range leaves name and size as a new SongIdentity has them.
    if (musicNum >= 0 && musicNum < music.songCount) {
        const auto data = music.getMusicData(musicNum);
        song.name = data->name;
        const std::int64_t size = platform::FileRead_size(data->path());
        song.fileSize = size > 0 ? static_cast<std::uint64_t>(size) : 0;
    }
    const int samples = LoadedSong::getInstance().softSoundHandle;
    int rate = 0;
    // When the format cannot be had, rate, count and hash keep their defaults.
    if (platform::GetSoftSoundFormat(samples, nullptr, nullptr, &rate) == 0) {
        song.sampleRate = static_cast<std::uint32_t>(rate);
        song.sampleCount = static_cast<std::uint64_t>(platform::GetSoftSoundSampleNum(samples));
        song.sampleHash = platform::GetSoftSoundSampleHash(samples);
    }
    return song;
}

Recorder::Recorder(int stage, int songNumber) : musicNum(songNumber)
{
    // The same two numbers that restoreRandom puts back before the play is shown again.
    const platform::RandState random = platform::GetRandState();
    replay.seed = random.seed;
    replay.randomDraws = random.draws;
    replay.stage = stage;
}

void Recorder::beginCheckpoint(const Play& play, std::uint32_t frame)
{
    // The spread holds a single copy and begin drops one not yet taken, so the earlier checkpoint
    // must be stored first.
    completeCheckpoint();
    spread.begin(play, frame);
}

void Recorder::completeCheckpoint()
{
    // Does nothing when no checkpoint is pending, so it can be called at any point.
    if (spread.pending())
        replay.checkpoints.push_back(spread.take(fields));
}

bool Recorder::run(Play& play, const PlayInput& input)
{
    // The share is hashed from the spread's own copy, so the play can move on while an earlier
    // frame's checkpoint is still in work.
    if (spread.pending() && spread.step())
        completeCheckpoint();
    if (replay.inputs.empty()) {
        // Room for the song's length or five minutes, whichever is more, and a minute over: the inputs of
        // a long play grow by doubling only past that.
        const long long samples = platform::GetSoftSoundSampleNum(LoadedSong::getInstance().softSoundHandle);
        // With a songStep of 735, two minutes at 44100 Hz are 5292000 samples or 7200 frames. Five
        // minutes is more, so room is made for 18000 + 3600 = 21600 inputs.
        const std::size_t songFrames = samples > 0 ? static_cast<std::size_t>(samples / replay.songStep) : 0;
        const std::size_t frames = std::max<std::size_t>(songFrames, kFiveMinutes) + kOneMinute;
        replay.inputs.reserve(frames);
        // The 2 makes room for the checkpoint before the first frame and the one after the last.
        replay.checkpoints.reserve(frames / kCheckpointInterval + 2);
        beginCheckpoint(play, 0);
    }
    const bool ended = play.frame(input);
    replay.inputs.push_back(input);
    // The number of frames run so far, this one included, so a checkpoint's frame means the state
    // after that many frames.
    const auto frame = static_cast<std::uint32_t>(replay.inputs.size());
    if (frame % kCheckpointInterval == 0)
        beginCheckpoint(play, frame);
    return ended;
}

Replay Recorder::finish(const Play& play, bool finished)
{
    // Must come before the copy below, or the pending checkpoint would be missing from it.
    completeCheckpoint();
    Replay done = replay;
    done.finished = finished;
    const auto frame = static_cast<std::uint32_t>(done.inputs.size());
    // A play that ends right on a checkpoint frame already has its last checkpoint, and decode
    // refuses a second one. A play with no frames gets its single checkpoint here.
    if (done.checkpoints.empty() || done.checkpoints.back().frame != frame)
        done.checkpoints.push_back(takeCheckpoint(play, frame, fields));
    // Names met late were not there at the checkpoints before.
    done.fields = fields.names();
    for (Checkpoint& checkpoint : done.checkpoints)
        checkpoint.fieldHashes.resize(done.fields.size(), 0);
    // Reads the samples of the loaded song, so the song must still be loaded when the play is
    // finished.
    done.song = loadedSongIdentity(musicNum);
    // Samples per frame at 60 frames a second, rounded to the nearest: 48000 Hz gives 800, 22050
    // Hz gives 368. Without a rate it is 735, the step of 44100 Hz.
    done.songStep = done.song.sampleRate > 0 ? (done.song.sampleRate + 30) / 60 : 735;
    return done;
}

void setRecordPath(const std::string& path)
{
    recordPath() = path;
    // Setting a path makes it pending again, even if an earlier one was used.
    recordPathUsed() = false;
}

bool recordPathPending()
{
    return !recordPath().empty() && !recordPathUsed();
}

std::string replayFolder()
{
    return platform::Utf8FromPath(xdg::dataFolder() / "replays");
}

std::string safeFileNamePart(const std::string& name)
{
    std::string safe;
    for (unsigned char c : name) {
        // Bytes from 0x80 up are kept whole, so UTF-8 letters survive; "AC/DC: Live" becomes
        // "AC_DC__Live".
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '-' || c == '_' || c == '.' || c >= 0x80;
        safe += kept ? static_cast<char>(c) : '_';
    }
    // At most 80 bytes, cut before a UTF-8 continuation byte.
    if (safe.size() > 80) {
        // If a three-byte character fills bytes 79 to 81, byte 80 is a continuation, so the cut
        // moves back to 79 and drops the whole character.
        std::size_t cut = 80;
        while (cut > 0 && (static_cast<unsigned char>(safe[cut]) & 0xc0) == 0x80)
            --cut;
        safe.resize(cut);
    }
    // Replacing the first dot ends the loop: "..a" becomes "_.a".
    while (!safe.empty() && safe.front() == '.')
        safe.front() = '_';
    return safe.empty() ? "song" : safe;
}

std::string replayFileName(const std::string& songName, std::int64_t unixTime)
{
    const std::time_t time = static_cast<std::time_t>(unixTime);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &time);
#else
    localtime_r(&time, &local);
#endif
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d_%H-%M-%S", &local);
    return std::string(stamp) + "_" + safeFileNamePart(songName) + ".fdr";
}

std::optional<std::string> nextReplayPath(const std::string& songName, std::string* error)
{
    // The --record path is handed out as given, with no folder made and no look at whether the
    // file exists.
    if (recordPathPending())
        return recordPath();
    const std::filesystem::path folder = platform::PathFromUtf8(replayFolder());
    std::error_code fault;
    std::filesystem::create_directories(folder, fault);
    if (fault) {
        if (error)
            *error =
                "cannot create the replay folder " + platform::Utf8FromPath(folder) + ": " + fault.message();
        return std::nullopt;
    }
    const std::string name = replayFileName(songName, static_cast<std::int64_t>(std::time(nullptr)));
    std::filesystem::path path = folder / platform::PathFromUtf8(name);
    // Two plays in the same second keep both files.
    for (int n = 2; std::filesystem::exists(path, fault) && n < 1000; ++n)
        path = folder /
               platform::PathFromUtf8(name.substr(0, name.size() - 4) + "_" + std::to_string(n) + ".fdr");
    return platform::Utf8FromPath(path);
}

std::optional<std::string> save(const Replay& replay)
{
    std::string error;
    // Asked before the flag is set below, since setting it changes the answer.
    const bool toRecordPath = recordPathPending();
    auto path = nextReplayPath(replay.song.name, &error);
    if (path && writeFile(*path, replay, &error)) {
        if (toRecordPath)
            recordPathUsed() = true;
        else
            clearStaleTemporaries(platform::PathFromUtf8(*path).parent_path());
        return path;
    }
    // A failed write uses up the --record path too, so the next play goes to the replay folder.
    if (toRecordPath)
        recordPathUsed() = true;
    std::fprintf(stderr, "ferionda: the replay was not saved: %s\n", error.c_str());
    return std::nullopt;
}

} // namespace replay
