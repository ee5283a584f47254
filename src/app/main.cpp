#include "app/CommandLine.h"
#include "app/Looper.h"
#include "library/ListSongs.h"
#include "platform/audio/AudioMonitor.h"
#include "platform/frame/Frame.h"
#include "platform/system/Launcher.h"
#include "platform/system/Runtime.h"
#include "replay/Recorder.h"

#include <cstdio>

namespace
{

constexpr int kBadOptionExitCode = 2;
// A run whose screenshots or sound file could not all be written did not do what it was asked.
constexpr int kOutputFailedExitCode = 1;

// The window scale: from the command line, 1 when headless, otherwise the player's choice in the launcher
// dialog (nullopt when the player cancels it).
std::optional<double> chooseWindowScale(const platform::RunOptions& run)
{
    if (run.windowScale > 0.0)
        return run.windowScale;
    if (run.headless)
        return 1.0;
    return platform::ShowLauncherDialog();
}

// Runs frames until the window is closed; a scene asked for on the command line is requested in the first.
void runFrames(Looper& looper, const std::optional<int>& requestScene)
{
    bool requestPending = requestScene.has_value();
    while (platform::ProcessMessage() == 0 && platform::ScreenFlip() == 0 &&
           platform::ClearDrawScreen() == 0) {
        if (requestPending) {
            looper.onSceneChanged(static_cast<SceneId>(requestScene.value_or(0)), Parameter{}, 0, false);
            requestPending = false;
        }
        if (!looper.loop())
            break;
    }
}

} // namespace

int main(int argc, char** argv)
{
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
    if (!commandLine->verifyReplay.empty())
        return replay::verifyReplayFile(commandLine->verifyReplay);
    replay::setRecordPath(commandLine->recordPath);

    platform::Configure(commandLine->run);
    auto scale = chooseWindowScale(commandLine->run);
    if (!scale)
        return platform::End();
    platform::SetWindowSizeExtendRate(*scale, -1.0);

    platform::SetAlwaysRunFlag(true);
    platform::SetWindowSizeChangeEnableFlag(false, true);
    platform::SetOutApplicationLogValidFlag(false);
    platform::SetFullScreenResolutionMode(0);
    platform::SetMainWindowText("フェリオンダ3rd ver1.01trial");
    platform::ChangeWindowMode(true);
    platform::SetGraphMode(1280, 960, 32, 60);
    if (platform::Init() != 0)
        return platform::End();

    platform::SetDrawScreen(platform::DX_SCREEN_BACK);
    {
        Looper looper;
        runFrames(looper, commandLine->requestScene);
    }
    const int ended = platform::End();
    const bool outputFailed = platform::FailedScreenshotCount() > 0 || platform::AudioOutputFailed();
    return outputFailed ? kOutputFailedExitCode : ended;
}
