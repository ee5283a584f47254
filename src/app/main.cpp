#include "app/CommandLine.h"
#include "app/Looper.h"
#include "app/VideoExport.h"
#include "app/WindowScale.h"
#include "library/ListSongs.h"
#include "platform/audio/AudioMonitor.h"
#include "platform/frame/Frame.h"
#include "platform/system/Launcher.h"
#include "platform/system/ProgramStart.h"
#include "platform/system/Runtime.h"
#include "platform/system/Utf8Path.h"
#include "play/Registries.h"
#include "records/Records.h"
#include "replay/Playback.h"
#include "replay/Recorder.h"
#include "settings/PlayerSettings.h"
#include "settings/XdgFolders.h"

#include <cstdio>

namespace
{

constexpr int kBadOptionExitCode = 2;
// A run whose screenshots or sound file could not all be written did not do what it was asked, nor did
// one that could not open its window.
constexpr int kOutputFailedExitCode = 1;
constexpr int kCannotStartExitCode = 1;

// The window scale: decided without asking (see windowScaleWithoutAsking), otherwise the player's choice in
// the launcher dialog, which opens at the last size chosen and keeps the new one (nullopt when the player
// cancels it, or when it cannot be shown, which sets *failed).
std::optional<double> chooseWindowScale(const platform::RunOptions& run, bool watchingReplay, bool* failed)
{
    *failed = false;
    if (const auto decided = windowScaleWithoutAsking(run, watchingReplay, Settings::current().windowSize))
        return decided;
    const auto chosen = platform::ShowLauncherDialog(Settings::current().windowSize, failed);
    if (!chosen)
        return std::nullopt;
    Settings settings = Settings::current();
    settings.windowSize = *chosen;
    PlayerSettings::change(settings);
    return platform::LauncherDialog::kOptionScales[*chosen];
}

// Runs frames until the window is closed or the watcher leaves a watched replay; a scene asked for on the
// command line is requested in the first.
void runFrames(Looper& looper, std::optional<int> requestScene, const replay::Playback* playback)
{
    // A flag and a plain number: g++ 12 takes the optional's value for uninitialised inside the loop.
    bool requestPending = requestScene.has_value();
    const int requested = requestScene.value_or(0);
    while (platform::ProcessMessage() == 0 && platform::ScreenFlip() == 0 &&
           platform::ClearDrawScreen() == 0) {
        if (requestPending) {
            looper.onSceneChanged(static_cast<SceneId>(requested), Parameter{}, 0, false);
            requestPending = false;
        }
        if (!looper.loop() || (playback && playback->hasLeft()))
            break;
    }
}

// The replay to watch with its song found in the library; refuses (and ends the process) when the song is
// not there.
std::shared_ptr<replay::Playback> watchedReplay(const std::string& path, replay::Replay read)
{
    loadRegistries();
    std::string error;
    const int musicNum = replay::findSong(read.song, &error);
    if (musicNum < 0)
        replay::refuseToWatch(replay::kSongMissing, path, error);
    return std::make_shared<replay::Playback>(path, std::move(read), musicNum);
}

} // namespace

int main(int argc, char** argv)
{
    platform::StartProgram();
    std::string error;
    auto commandLine = parseCommandLine(argc - 1, argv + 1, &error);
    if (!commandLine) {
        std::fprintf(stderr, "ferionda: %s\nTry 'ferionda --help' for the options.\n", error.c_str());
        return kBadOptionExitCode;
    }
    if (commandLine->help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }

    if (commandLine->listSongs)
        return ListSongs::run();
    if (commandLine->records)
        return records::print();
    if (!commandLine->verifyReplay.empty())
        return replay::verifyReplayFile(commandLine->verifyReplay);
    if (!commandLine->exportVideo.output.empty())
        return exportVideo(*commandLine);
    replay::setRecordPath(commandLine->recordPath);

    commandLine->run.controllerMappings =
        platform::Utf8FromPath(xdg::configFolder() / "gamecontrollerdb.txt");
    platform::Configure(commandLine->run);
    PlayerSettings::load();
    // Told before anything waits on a window nobody would see: the launcher would wait for ever.
    if (!commandLine->run.headless) {
        if (const auto missing = platform::MissingDisplay()) {
            std::fprintf(stderr, "ferionda: no display found (%s); --headless runs without one\n",
                         missing->c_str());
            return kCannotStartExitCode;
        }
    }
    // An unreadable replay is told before the window opens.
    std::optional<replay::Replay> watched;
    if (!commandLine->watchReplay.empty()) {
        std::string readError;
        watched = replay::readFile(commandLine->watchReplay, &readError);
        if (!watched)
            replay::refuseToWatch(replay::kInvalid, commandLine->watchReplay,
                                  "not a valid replay: " + readError);
    }
    bool launcherFailed = false;
    auto scale = chooseWindowScale(commandLine->run, watched.has_value(), &launcherFailed);
    if (!scale) {
        // Cancelling the launcher is the player's choice; a launcher that cannot be shown is a failed start.
        const int ended = platform::End();
        return launcherFailed ? kCannotStartExitCode : ended;
    }
    platform::SetWindowSizeExtendRate(*scale, -1.0);

    platform::SetAlwaysRunFlag(true);
    platform::SetWindowSizeChangeEnableFlag(false, true);
    platform::SetOutApplicationLogValidFlag(false);
    platform::SetFullScreenResolutionMode(0);
    platform::SetMainWindowText("フェリオンダ3rd ver1.01trial");
    platform::ChangeWindowMode(!Settings::current().fullscreen);
    platform::SetGraphMode(1280, 960, 32, 60);
    if (platform::Init() != 0) {
        platform::End();
        return kCannotStartExitCode;
    }

    platform::SetDrawScreen(platform::DX_SCREEN_BACK);
    std::shared_ptr<replay::Playback> playback;
    if (watched)
        playback = watchedReplay(commandLine->watchReplay, std::move(*watched));
    {
        Looper looper(playback);
        runFrames(looper, commandLine->requestScene, playback.get());
    }
    const int ended = platform::End();
    const bool outputFailed = platform::FailedScreenshotCount() > 0 || platform::AudioOutputFailed();
    if (outputFailed)
        return kOutputFailedExitCode;
    return playback && ended == 0 ? playback->verdict() : ended;
}
