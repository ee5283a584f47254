/*
 * Carries the settings in force over to the window, the sound and the pad. New settings are made
 * current first and applied second, because apply reads them back from Settings::current(). Saving
 * comes last and needs a copy of the settings from before the change to tell what differs.
 */
#include "settings/PlayerSettings.h"

#include "platform/audio/Sound.h"
#include "platform/frame/Frame.h"
#include "platform/system/Launcher.h"
#include "resource/Pad.h"
#include "settings/SettingsFile.h"

namespace PlayerSettings
{

namespace
{

// F11 or Alt+Enter switched fullscreen: the choice is kept for the next start.
void keepFullScreen(bool fullscreen)
{
    Settings settings = Settings::current();
    settings.fullscreen = fullscreen;
    change(settings);
}

} // namespace

void load()
{
    Settings::makeCurrent(SettingsStore(SettingsFile::defaultPath()).load());
    apply();
}

bool change(const Settings& settings)
{
    if (settings == Settings::current())
        return true;
    // This must be a copy: current() answers a reference to the object putInForce overwrites, and
    // save would compare the settings with themselves.
    const Settings before = Settings::current();
    putInForce(settings);
    return save(before) == SettingsStore::SaveResult::saved;
}

void putInForce(const Settings& settings)
{
    // Worked out before makeCurrent replaces the old size. A size of -1 (none chosen) cannot index
    // kOptionScales.
    const bool resized = settings.windowSize != Settings::current().windowSize && settings.windowSize >= 0;
    Settings::makeCurrent(settings);
    apply();
    // The size chosen in the launcher is the window's already; one chosen later changes it.
    if (resized)
        platform::SetWindowSizeExtendRate(platform::LauncherDialog::kOptionScales[settings.windowSize], -1.0);
}

SettingsStore::SaveResult save(const Settings& before)
{
    return SettingsStore(SettingsFile::defaultPath()).save(before, Settings::current());
}

void apply()
{
    const Settings& settings = Settings::current();
    platform::SetPlayerVolumes(Settings::volumeGain(settings.musicVolume),
                               Settings::volumeGain(settings.effectsVolume));
    platform::SetSoundOffsetMs(settings.audioOffsetMs);
    Pad::getInstance().setBindings(settings.bindings);
    // ChangeWindowMode takes the opposite sense, true for a window, hence the negation.
    if (platform::IsFullScreen() != settings.fullscreen)
        platform::ChangeWindowMode(!settings.fullscreen);
    platform::SetFullScreenListener(&keepFullScreen);
}

} // namespace PlayerSettings
