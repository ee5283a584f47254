/*
 * Runs a video export as a child process and turns its progress into lines for the player. A
 * successful start stores the child and the video's path, then each update polls that child until
 * it yields an exit code. From then on the exit code and a frame countdown decide what the status
 * line says, and the drawing function asks for that line afresh on each call. The child pointer
 * doubles as the running flag, so update has to keep being called for an ended export to make room
 * for the next.
 */
#include "sharing/VideoExportJob.h"

#include "platform/system/Files.h"
#include "platform/system/Utf8Path.h"
#include "platform/text/Text.h"
#include "platform/video/Graphics.h"
#include "platform/videofile/VideoFile.h"
#include "replay/Playback.h"
#include "resource/Font.h"
#include "settings/XdgFolders.h"
#include "ui/PanelLook.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace
{

// The corner the mark stands in: its right edge and its top.
constexpr int kMarkRight = 1270;
constexpr int kMarkTop = 8;
// The job set in place of the game's own.
VideoExportJob* chosen = nullptr;

} // namespace

VideoExportJob::VideoExportJob(std::string program, Starter starter)
    : program_(std::move(program)), starter_(std::move(starter))
{
}

VideoExportJob& VideoExportJob::current()
{
    static VideoExportJob job(platform::Utf8FromPath(platform::ExecutablePath()), platform::StartIdleProcess);
    return chosen ? *chosen : job;
}

void VideoExportJob::setCurrent(VideoExportJob* job)
{
    chosen = job;
}

bool VideoExportJob::available()
{
    return platform::VideoFilesAvailable();
}

std::string VideoExportJob::videoFileName(const std::string& replayPath)
{
    // Only the last extension is replaced, and the folder is dropped: "a/b.c.rep" gives
    // "b.c.webm".
    return platform::Utf8FromPath(platform::PathFromUtf8(replayPath).stem()) + ".webm";
}

std::string VideoExportJob::exitMeaning(int exitCode)
{
    switch (exitCode) {
    case replay::kSongMissing:
        return "曲が見つかりません";
    case replay::kInvalid:
        return "リプレイが読めません";
    case kVideoNotWrittenExitCode:
        return "動画を書き込めません";
    default:
        return "終了コード " + std::to_string(exitCode);
    }
}

VideoExportJob::Start VideoExportJob::start(const std::string& replayPath)
{
    // The checks run in this order, so a request made during an export answers busy even when its
    // replay path is empty.
    if (!available())
        return Start::unavailable;
    if (running())
        return Start::busy;
    if (replayPath.empty())
        return Start::noReplay;
    const std::filesystem::path folder = xdg::videosFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "ferionda: no video exported: cannot make \"%s\": %s\n",
                     platform::Utf8FromPath(folder).c_str(), error.message().c_str());
        return Start::failed;
    }
    // The log sits in the cache folder, which may not be there yet; without it the output goes nowhere.
    std::filesystem::create_directories(xdg::cacheFolder(), error);
    const std::string video =
        platform::Utf8FromPath(folder / platform::PathFromUtf8(videoFileName(replayPath)));
    std::string reason;
    child_ = starter_({program_, "--export-video", replayPath, video},
                      platform::Utf8FromPath(xdg::cacheFolder() / "video-export.log"), &reason);
    if (!child_) {
        std::fprintf(stderr, "ferionda: no video exported: %s\n", reason.c_str());
        return Start::failed;
    }
    // State changes only once the child exists, so a failed start leaves the previous export's
    // name and outcome in place. Clearing the count keeps an older outcome from reappearing.
    output_ = video;
    exitCode_.reset();
    shownFrames_ = 0;
    return Start::started;
}

void VideoExportJob::update()
{
    if (!child_) {
        // Stops at zero, since this branch also runs on every idle frame.
        shownFrames_ = std::max(0, shownFrames_ - 1);
        return;
    }
    exitCode_ = child_->poll();
    if (!exitCode_)
        return;
    // Releasing the child makes running() false, while the exit code stays for statusLine. The
    // countdown starts at 240 here and first drops on the next update.
    child_.reset();
    shownFrames_ = kShownFrames;
}

std::string VideoExportJob::statusLine() const
{
    if (running())
        return "動画を書き出し中…";
    if (shownFrames_ == 0 || !exitCode_)
        return {};
    const std::string name = platform::Utf8FromPath(platform::PathFromUtf8(output_).filename());
    if (*exitCode_ == 0)
        return "動画を保存しました: " + name;
    return "動画を書き出せませんでした（" + exitMeaning(*exitCode_) + "）";
}

std::string VideoExportJob::notice(Start outcome) const
{
    switch (outcome) {
    // Reads the name that start has just stored, so ask for this notice before another export
    // begins.
    case Start::started:
        return "動画の書き出しを始めました: " +
               platform::Utf8FromPath(platform::PathFromUtf8(output_).filename());
    case Start::busy:
        return "ほかの動画を書き出し中です";
    case Start::noReplay:
        return "リプレイが保存されなかったので書き出せません";
    case Start::unavailable:
        return "このビルドには動画の書き出しがありません";
    case Start::failed:
        return "動画の書き出しを始められません";
    }
    return {};
}

void drawVideoExportMark(const VideoExportJob& job)
{
    const std::string line = job.statusLine();
    if (line.empty())
        return;
    const int font = Font::ladder(panelLook::kHintFont);
    const int width = panelLook::textWidth(line, font);
    platform::DrawStringToHandle(kMarkRight - width, kMarkTop, line, panelLook::textColour(), font, 0, false);
}
