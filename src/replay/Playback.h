#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "replay/Replay.h"

class Play;

namespace replay
{

// The exit codes of --verify-replay and --replay: the verdict on the replay.
constexpr int kMatch = 0;
constexpr int kDesync = 1;
constexpr int kSongMissing = 2;
constexpr int kInvalid = 3;

// The song's shown name, size, format and sample hash, for messages.
std::string describe(const SongIdentity& song);
// The replay's song in the song library (by its shown name and file size): its number, or -1 when it is
// not there, with the message saying so in *error.
int findSong(const SongIdentity& song, std::string* error);
// Whether song number musicNum, loaded for play, decodes to the replay's samples; otherwise false with
// both identities in *error.
bool sameSamples(const SongIdentity& song, int musicNum, std::string* error);
// Puts the random generator where it stood when the recorded play was made.
void restoreRandom(const Replay& replay);

// A recorded play shown again: hands the play its recorded inputs one frame at a time (nothing from the
// keyboard or the pad reaches it) and keeps the audible song where the recorded song position says.
class Playback
{
  public:
    // Play frames run per shown frame while the fast key is held.
    static constexpr int kFastFrames = 4;
    // How far, in frames of the song, the sound may stray from the recorded position before it is moved.
    static constexpr int kSongDriftFrames = 3;

    Playback(std::string fileName, Replay recording, int songNumber);

    const Replay& recorded() const { return replay; }
    const std::string& path() const { return file; }
    int musicNum() const { return song; }

    // Runs the next play frame from its recorded input. True when the inputs are used up or the play ended.
    bool frame(Play& play);
    // Ends a shown frame of the play: moves the playing sound to the song position of the last frame run
    // when it strayed further than kSongDriftFrames (a slow audio device, or kFastFrames per shown frame).
    void endShownFrame(int sound);
    // Prints one line saying how many play frames were run, in how many shown frames, and whether the
    // state is the recorded one; kMatch or kDesync.
    int report(const Play& play);
    // The verdict of report (kMatch until then).
    int verdict() const { return code; }
    // Whether report has run: the play is over and its result is showing.
    bool playEnded() const { return reported; }

    // What refuse does before it ends the process (a video export removes its unfinished file).
    void setRefusalCleanup(std::function<void()> cleanup) { refusalCleanup = std::move(cleanup); }
    // The replay cannot be watched after all (its song does not decode as recorded): refuseToWatch, after
    // the refusal cleanup.
    [[noreturn]] void refuse(int exitCode, const std::string& reason);

    // The watcher left the result: the run ends.
    void leave() { left = true; }
    bool hasLeft() const { return left; }

  private:
    std::string file;
    Replay replay;
    int song;
    std::size_t next = 0;
    std::size_t shown = 0;
    int code = kMatch;
    bool reported = false;
    bool left = false;
    std::function<void()> refusalCleanup;
};

// A replay that cannot be watched: one line on standard error, the same in a message box when there is a
// window, the platform shut down, and the process ends with exitCode.
[[noreturn]] void refuseToWatch(int exitCode, const std::string& path, const std::string& reason);

} // namespace replay
