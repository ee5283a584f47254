#pragma once

#include "resource/InputBindings.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

class SettingsFile;

// What the player can set (everything the options list offers), as kept in settings.ini. The defaults are
// the game as it always was.
struct Settings {
    // Written as `version`; a file of a later version is read all the same, its unknown keys kept.
    static constexpr int kVersion = 1;
    // The window sizes the launcher offers, as written in the file.
    static constexpr const char* kWindowSizes[] = {"1280x960", "1024x768", "640x480"};
    // The orders the song wheel offers (Tab on the wheel), as written in the file.
    static constexpr const char* kWheelOrders[] = {"name",        "length",      "best_level",
                                                   "most_played", "last_played", "recently_added"};
    // The ranges a value may take; the file and the options screen keep to them alike.
    static constexpr int kMaxVolume = 100;
    static constexpr int kAudioOffsetLimitMs = 200;
    static constexpr double kQuietestLoudnessLufs = -40.0;
    static constexpr double kLoudestLoudnessLufs = -5.0;
    // loudness_target's word for no levelling.
    static constexpr const char* kLoudnessOff = "off";

    // Index into kWindowSizes; -1 until the player chose one (the launcher then starts at the largest).
    int windowSize = -1;
    bool fullscreen = false;
    // Percent, 0..100, on a squared curve (100 plays the sound as it was made).
    int musicVolume = 100;
    int effectsVolume = 100;
    // Added to the song position that drawing follows, in milliseconds, -200..200.
    int audioOffsetMs = 0;
    // The integrated loudness songs are brought to, in LUFS, -40..-5; none (`off` in the file) plays each
    // song at its own level.
    std::optional<double> loudnessTargetLufs = -16.0;
    // Afterimages and cut-in flashes drawn dimmer; the play itself is the same.
    bool reducedFlashing = false;
    // The measured frame rate in the top left corner, as the game always showed it.
    bool showFrameRate = true;
    // Folders read for songs besides the game's own (see library/SongFolders).
    std::vector<std::string> musicFolders;
    InputBindings bindings = InputBindings::defaults();
    // Index into kWheelOrders: the order the song wheel shows its songs in (by name, as it always did).
    int wheelOrder = 0;
    // The path of the song last centred on the wheel, which the wheel opens on; empty: the first song.
    std::string wheelSong;

    bool operator==(const Settings&) const = default;

    // The settings a file gives over the defaults; each value that is bad or out of range keeps its
    // default and adds one line to *complaints.
    static Settings parse(const SettingsFile& file, std::vector<std::string>* complaints);
    // Every key with its value as written in the file (sections as "section.key").
    std::vector<std::pair<std::string, std::string>> values() const;

    // The linear gains the mixer applies for the two volumes.
    static float volumeGain(int percent);

    // The settings in force (the defaults until the player's are loaded).
    static const Settings& current();
    static void makeCurrent(const Settings& settings);
};
