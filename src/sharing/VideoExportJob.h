#pragma once

#include "platform/system/ChildProcess.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The exit code of an export whose video cannot be written (no such folder, a full disk, no FFmpeg in
// this build); those of a bad replay are --verify-replay's.
constexpr int kVideoNotWrittenExitCode = 4;

// The export of a finished play's video: `ferionda --export-video REPLAY VIDEO` run beside the game at idle
// priority, into the videos folder, one at a time. The title and the wheel show how it goes.
class VideoExportJob
{
  public:
    // Starts a program with these arguments (the first is the program) and its output appended to the log
    // file; null with the reason in *error.
    using Starter = std::function<std::unique_ptr<platform::ChildProcess>(
        const std::vector<std::string>& argv, const std::string& logPath, std::string* error)>;

    // What asking for an export did.
    enum class Start {
        started,
        // Another export runs: one at a time, none queued.
        busy,
        // The play's replay was not saved, so there is nothing to export.
        noReplay,
        // This build has no video export.
        unavailable,
        // The videos folder cannot be made or the program cannot be started.
        failed,
    };

    // Frames the outcome of an ended export stays on the screen.
    static constexpr int kShownFrames = 240;

    // program: the game's executable (UTF-8 path).
    VideoExportJob(std::string program, Starter starter);
    // The game's own: this very executable, started by platform::StartIdleProcess.
    static VideoExportJob& current();
    // The job current() answers from now on, which must outlive its use there (tests start their own
    // programs); null for the game's own again.
    static void setCurrent(VideoExportJob* job);
    // Whether this build can export videos at all (the Windows release cannot).
    static bool available();
    // The video's file name for a replay's: its name with .webm in place of its extension.
    static std::string videoFileName(const std::string& replayPath);
    // What an export's exit code means, in the game's words.
    static std::string exitMeaning(int exitCode);

    // Exports the replay at replayPath (UTF-8; empty when the play's was not saved) to the videos folder.
    Start start(const std::string& replayPath);
    // Once a frame: learns whether the export has ended, and counts its outcome's time on the screen down.
    void update();
    bool running() const { return child_ != nullptr; }
    // The video file being written or last written (UTF-8 path); empty before the first export.
    const std::string& output() const { return output_; }
    // The line the title and the wheel show: 「動画を書き出し中…」 while it runs, then for kShownFrames the
    // saved file's name or why it failed; empty otherwise.
    std::string statusLine() const;
    // The line the result panel shows after asking: what start said.
    std::string notice(Start outcome) const;

  private:
    std::string program_;
    Starter starter_;
    std::unique_ptr<platform::ChildProcess> child_;
    std::string output_;
    std::optional<int> exitCode_;
    int shownFrames_ = 0;
};

// The export's status line, small at the screen's lower right corner; nothing when there is none.
void drawVideoExportMark(const VideoExportJob& job);
