#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "play/PlayInput.h"
#include "play/PlayState.h"
#include "replay/Replay.h"

class Play;

namespace replay
{

// The names of the play's state fields in a replay's order: the names a replay already lists, then each
// new name as a checkpoint first meets it.
class FieldTable
{
  public:
    FieldTable() = default;
    explicit FieldTable(const std::vector<std::string>& names);

    // The place of the name, added at the end when it is new.
    std::size_t place(const std::string& name);
    const std::vector<std::string>& names() const { return list; }

  private:
    std::vector<std::string> list;
    std::unordered_map<std::string, std::size_t> places;
};

// The play's state hash and its field hashes (by FieldTable's places) after `frame` frames.
Checkpoint takeCheckpoint(const Play& play, std::uint32_t frame, FieldTable& fields);

// The same checkpoint in parts: the play's state is copied on its frame and hashed a share at a time on the
// frames after, since at full load the hashing costs several times the copy and would stall the frame that
// did it all.
class SpreadCheckpoint
{
  public:
    // The calls to step() that hash a whole copy: half the frames to the next checkpoint.
    static constexpr int kShares = kCheckpointInterval / 2;

    // Copies the play's state after `frame` frames, dropping a copy not yet taken.
    void begin(const Play& play, std::uint32_t frame);
    // Hashes one share of the copy; true once all of it is hashed.
    bool step();
    // The checkpoint, after hashing what is left of the copy; a new one needs begin() again.
    Checkpoint take(FieldTable& fields);
    // Begun and not yet taken.
    bool pending() const { return begun; }

  private:
    // Kept from one checkpoint to the next: the names met and the room of the copy are reused.
    PlayState state{PlayState::Keep::byName};
    std::uint32_t frame = 0;
    std::size_t share = 0;
    bool begun = false;
};

// The identity of song number musicNum of the song library, with the samples of the song loaded for play.
SongIdentity loadedSongIdentity(int musicNum);

// Records one play as the game scene runs it: where the random generator stood when the play was made,
// each frame's input, and the checkpoints.
class Recorder
{
  public:
    // Takes the random generator's state: call when the play is made, before its loading steps.
    Recorder(int stage, int songNumber);

    // Runs one play frame with this input and records it; answers what Play::frame answers. The first
    // call takes the checkpoint before the first frame.
    bool run(Play& play, const PlayInput& input);
    bool empty() const { return replay.inputs.empty(); }

    // The replay so far, with its last checkpoint and the song's identity. finished: the play reached the
    // result panel.
    Replay finish(const Play& play, bool finished);

  private:
    Replay replay;
    FieldTable fields;
    SpreadCheckpoint spread;
    int musicNum;

    // Starts the checkpoint after `frame` frames, the one before taken first.
    void beginCheckpoint(const Play& play, std::uint32_t frame);
    void completeCheckpoint();
};

// --record FILE: the first play of the run is written there instead of the replay folder.
void setRecordPath(const std::string& path);
// The path the next replay goes to: the --record file for the first play, otherwise a new name in the
// replay folder (created if needed). nullopt with the reason in *error.
std::optional<std::string> nextReplayPath(const std::string& songName, std::string* error);
// Whether a --record file is still waiting for its play.
bool recordPathPending();
// Writes the replay to nextReplayPath; the path written, or nullopt after one line on standard error.
std::optional<std::string> save(const Replay& replay);

// The replay folder: $XDG_DATA_HOME/ferionda/replays, or ~/.local/share/ferionda/replays when
// XDG_DATA_HOME is unset or not absolute.
std::string replayFolder();
// "2026-12-13_23-59-07_<song made safe>.fdr" for the local time now.
std::string replayFileName(const std::string& songName, std::int64_t unixTime);
// The song name as a file name part: letters, digits, '-', '_', '.' and non-ASCII UTF-8 kept, the rest '_'.
std::string safeFileNamePart(const std::string& name);

// --verify-replay FILE: plays the replay headless without drawing, prints one line with the verdict and
// answers the exit code: 0 every hash matches, 1 a desync, 2 the song is missing or decodes to other
// samples, 3 the file is not a valid replay.
int verifyReplayFile(const std::string& path);
// The same for a replay read from path, on the platform already started: whatever the registries have
// loaded before, in whatever order, the verdict is the same.
int verifyReplay(const std::string& path, const Replay& replay);

} // namespace replay
