#pragma once

#include "settings/Settings.h"
#include "settings/SettingsStore.h"

// The player's settings in the running game: read at start, put in force at once, saved when they change.
// The options screen puts each change in force at once and saves them when it is left.
namespace PlayerSettings
{

// Reads $XDG_CONFIG_HOME/ferionda/settings.ini into Settings::current() and puts it in force; writes
// nothing.
void load();
// Makes settings current and puts them in force (a new window size resizes the window); when they differ
// from those in force, what differs is saved.
// False when saving failed (they are in force all the same).
bool change(const Settings& settings);
// Makes settings current and puts them in force as change() does, without saving them: for changes made
// one press at a time, saved once when they are done.
void putInForce(const Settings& settings);
// Writes what differs between before and Settings::current() over settings.ini as it is now, keeping every
// other key (hand edits, another game's saves); anything but saved when it could not (they stay in force).
SettingsStore::SaveResult save(const Settings& before);
// Puts Settings::current() in force: volumes, bindings and fullscreen (before Init: how the window opens).
// The window size is the launcher's (or --scale's) at start, and follows change() after.
void apply();

} // namespace PlayerSettings
