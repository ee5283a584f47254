#include "app/WindowScale.h"

#include "platform/system/Launcher.h"

std::optional<double> windowScaleWithoutAsking(const platform::RunOptions& run, bool watchingReplay,
                                               int savedSize)
{
    if (run.windowScale > 0.0)
        return run.windowScale;
    if (run.headless)
        return 1.0;
    // Watching is not the start of a session of play: the window the player last chose will do.
    if (watchingReplay)
        return platform::LauncherDialog::kOptionScales[platform::LauncherDialog(savedSize).selected()];
    return std::nullopt;
}
