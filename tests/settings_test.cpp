// The settings file and the XDG folders.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "library/SongFolders.h"
#include "platform/input/Input.h"
#include "platform/system/Utf8Path.h"
#include "platform/video/Letterbox.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsStore.h"
#include "settings/XdgFolders.h"
#include "support/AudioFixtures.h"
#include "support/Environment.h"
#include "support/SharedFiles.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <random>

namespace
{

// Each text goes through a real file, then one key is asked for twice: value gives the joined text
// and list the items split from it. A bad line is only reported, so the keys around it must still
// be found.
TEST(SettingsFile, KeysSectionsListsAndBadLines)
{
    // A key inside a section is asked for as section.key. An empty value means the key is not set,
    // and firstBadLine counts from 1, with 0 for a text without bad lines.
    struct Case {
        std::string what;
        std::string text;
        std::string key;
        std::optional<std::string> value;
        std::vector<std::string> list;
        int firstBadLine;
    };
    // The slash and 500 letters make 501 characters. With "music_folders = " before them the line
    // is 517 long, and the path must come back whole.
    const std::string longFolder = "/" + std::string(500, 'm');
    const std::vector<Case> cases{
        {"a key before any section", "volume = 7\n", "volume", "7", {"7"}, 0},
        {"a key in a section", "[audio]\nvolume=3\n", "audio.volume", "3", {"3"}, 0},
        {"a list on one line, empty items dropped",
         "music_folders = ~/Music; /mnt/songs ;; /x\n",
         "music_folders",
         "~/Music; /mnt/songs ;; /x",
         {"~/Music", "/mnt/songs", "/x"},
         0},
        {"a list continued on indented lines",
         "music_folders = /a\n  /b\n  /c; /d\n",
         "music_folders",
         "/a\n/b\n/c; /d",
         {"/a", "/b", "/c", "/d"},
         0},
        {"a key given twice keeps both",
         "music_folders = /a\nmusic_folders = /b\n",
         "music_folders",
         "/a\n/b",
         {"/a", "/b"},
         0},
        {"comments and blank lines", "; a comment\n# another\n\nx = 1\n", "x", "1", {"1"}, 0},
        {"a line longer than the reader's own limit",
         "music_folders = " + longFolder + "\n",
         "music_folders",
         longFolder,
         {longFolder},
         0},
        {"a bad line is told, the rest still read", "x = 1\nnot a setting\ny = 2\n", "y", "2", {"2"}, 2},
        {"a colon separates a key too", "x: 5\n", "x", "5", {"5"}, 0},
        {"an unclosed section is a bad line and leaves the section as it was",
         "[a\nx = 1\n",
         "x",
         "1",
         {"1"},
         1},
        {"an indented line after a section continues no key", "[s]\n  /b\nk = v\n", "s.k", "v", {"v"}, 2},
        {"a key not set", "x = 1\n", "music_folders", std::nullopt, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::TempFolder folder;
        fixtures::writeBytes(folder / "settings.ini", c.text);
        const auto settings = SettingsFile::read(folder / "settings.ini");
        ASSERT_TRUE(settings);
        EXPECT_EQ(settings->value(c.key), c.value);
        EXPECT_EQ(settings->list(c.key), c.list);
        EXPECT_EQ(settings->firstBadLine(), c.firstBadLine);
    }
    // Having no file is told apart from an empty one: read gives nothing back here, while a file
    // without the key gives settings whose value is unset.
    fixtures::TempFolder empty;
    EXPECT_FALSE(SettingsFile::read(empty / "settings.ini")) << "no file: no settings";
}

// The text of a path as the game shows it.
std::string shown(const std::filesystem::path& path)
{
    // Comparing this text is stricter than comparing paths: on Windows two paths are equal
    // whichever separator they use, but their texts are not.
    return platform::Utf8FromPath(path);
}

// Takes each variable through an absolute value, the ignored ones and unset, asking for the folder
// after each change. The expected fallbacks are built before the first change, from variables the
// loop does not touch.
TEST(XdgFolders, EachFolderFallsBackUnderHomeWhenUnsetOrRelative)
{
    // The folder is kept as a function pointer, not as a result, because it has to be asked again
    // after each change of the variable.
    struct Case {
        const char* variable;
        std::filesystem::path (*folder)();
        std::string fallback;
    };
#ifdef _WIN32
    // The account's application data folders stand for the XDG defaults there; a path is absolute only
    // with its drive, and one written with '/' is shown with '\\'.
    const auto variable = [](const char* name) { return std::string(std::getenv(name)); };
    const std::string home = variable("USERPROFILE");
    const char* absolute = "C:/somewhere";
    const std::string inAbsolute = "C:\\somewhere\\ferionda";
    const std::vector<const char*> ignored{"relative", "/somewhere"};
    const Case cases[] = {{"XDG_DATA_HOME", xdg::dataFolder, variable("APPDATA") + "\\ferionda"},
                          {"XDG_CONFIG_HOME", xdg::configFolder, variable("APPDATA") + "\\ferionda"},
                          {"XDG_CACHE_HOME", xdg::cacheFolder, variable("LOCALAPPDATA") + "\\ferionda"}};
#else
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : ".";
    const char* absolute = "/somewhere";
    const std::string inAbsolute = "/somewhere/ferionda";
    const std::vector<const char*> ignored{"relative"};
    const Case cases[] = {{"XDG_DATA_HOME", xdg::dataFolder, home + "/.local/share/ferionda"},
                          {"XDG_CONFIG_HOME", xdg::configFolder, home + "/.config/ferionda"},
                          {"XDG_CACHE_HOME", xdg::cacheFolder, home + "/.cache/ferionda"}};
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        const char* old = std::getenv(c.variable);
        // The text is copied because the pointer from getenv may no longer be valid once the
        // environment changes.
        const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
        testsupport::setEnvironment(c.variable, absolute);
        EXPECT_EQ(shown(c.folder()), inAbsolute);
        for (const char* value : ignored) {
            testsupport::setEnvironment(c.variable, value);
            EXPECT_EQ(shown(c.folder()), c.fallback) << value;
        }
        testsupport::setEnvironment(c.variable, std::nullopt);
        EXPECT_EQ(shown(c.folder()), c.fallback);
        // A variable that was unset before needs nothing here, since the step above has just unset
        // it.
        if (saved)
            testsupport::setEnvironment(c.variable, saved->c_str());
    }
    // The tilde stands for home only when it is the whole text or is followed by a slash. Inside a
    // path, or before a name as in "~other/x", it is an ordinary character.
    EXPECT_EQ(xdg::expandHome("~/Music"), std::filesystem::path(home) / "Music");
    EXPECT_EQ(xdg::expandHome("~"), std::filesystem::path(home));
    EXPECT_EQ(xdg::expandHome("/mnt/~songs"), "/mnt/~songs");
    EXPECT_EQ(xdg::expandHome("~other/x"), "~other/x");
}

#ifndef _WIN32
// The videos folder: the variable when absolute, else user-dirs.dirs's line with $HOME expanded (the last
// one for the key), else ~/Videos; a relative value, in either place, is ignored. Windows has no
// user-dirs.dirs.
TEST(XdgFolders, TheVideosFolderComesFromTheVariableThenUserDirsThenHome)
{
    // The home folder is handed in, so the table depends neither on the account running the test
    // nor on its environment.
    const std::filesystem::path home = "/home/player";
    // A null variable stands for one that is unset, which is kept apart from an empty one.
    // userDirs is the text of user-dirs.dirs, not its path, and is empty when there is no file.
    struct Case {
        const char* what;
        const char* variable;
        std::string userDirs;
        std::filesystem::path folder;
    };
    const std::string lines = "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                              "XDG_VIDEOS_DIR=\"$HOME/Filme\"\n";
    // A relative variable falls back to the file's line, not straight to ~/Videos: "clips" gives
    // /home/player/Filme. A relative line has only ~/Videos behind it. The row with the absolute
    // line also has leading blanks and a carriage return, neither of which may end up in the path.
    const Case cases[] = {
        {"variable set", "/media/clips", lines, "/media/clips"},
        {"relative variable", "clips", lines, "/home/player/Filme"},
        {"empty variable", "", lines, "/home/player/Filme"},
        {"user-dirs.dirs with $HOME", nullptr, lines, "/home/player/Filme"},
        {"$HOME alone", nullptr, "XDG_VIDEOS_DIR=\"$HOME\"\n", "/home/player"},
        {"absolute line", nullptr, "  XDG_VIDEOS_DIR=\"/srv/videos\"\r\n", "/srv/videos"},
        {"the last line wins", nullptr, lines + "XDG_VIDEOS_DIR=\"/srv/videos\"\n", "/srv/videos"},
        {"relative line", nullptr, "XDG_VIDEOS_DIR=\"Videos2\"\n", "/home/player/Videos"},
        {"other keys only", nullptr, "XDG_MUSIC_DIR=\"$HOME/Music\"\n", "/home/player/Videos"},
        {"commented out", nullptr, "# XDG_VIDEOS_DIR=\"/srv/videos\"\n", "/home/player/Videos"},
        {"no file", nullptr, "", "/home/player/Videos"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(xdg::videosFolderFrom(c.variable, c.userDirs, home), c.folder) << c.what;

    // The game's own lookup reads the file in $XDG_CONFIG_HOME and appends its folder.
    fixtures::TempFolder config;
    // The stream is a temporary that closes at the end of this statement, so the line is on disk
    // before videosFolder reads the file.
    std::ofstream(config / "user-dirs.dirs") << "XDG_VIDEOS_DIR=\"/srv/videos\"\n";
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    const char* oldVideos = std::getenv("XDG_VIDEOS_DIR");
    // Both old values are copied before either variable is changed, as a change may invalidate
    // what getenv returned.
    const std::optional<std::string> savedConfig =
        oldConfig ? std::optional<std::string>(oldConfig) : std::nullopt;
    const std::optional<std::string> savedVideos =
        oldVideos ? std::optional<std::string>(oldVideos) : std::nullopt;
    testsupport::setEnvironment("XDG_CONFIG_HOME", platform::Utf8FromPath(config.path()));
    // The variable has to be unset for the file to be asked at all. Set again below, with the file
    // still in place, it must win over the file's line.
    testsupport::setEnvironment("XDG_VIDEOS_DIR", std::nullopt);
    EXPECT_EQ(xdg::videosFolder(), std::filesystem::path("/srv/videos/ferionda"));
    testsupport::setEnvironment("XDG_VIDEOS_DIR", "/media/clips");
    EXPECT_EQ(xdg::videosFolder(), std::filesystem::path("/media/clips/ferionda"));
    // An empty optional unsets the variable, so one that was not there before the test is not left
    // behind as an empty string.
    testsupport::setEnvironment("XDG_CONFIG_HOME", savedConfig);
    testsupport::setEnvironment("XDG_VIDEOS_DIR", savedVideos);
}
#endif

// Makes the home variables unset, empty and relative in turn. The folders must be the same
// absolute ones each time; a relative home taken as it is would depend on where the game was
// started.
TEST(XdgFolders, WithoutAUsableHomeTheAccountsHomeFolderServesNeverTheWorkingFolder)
{
    const char* oldData = std::getenv("XDG_DATA_HOME");
    const std::optional<std::string> savedData = oldData ? std::optional<std::string>(oldData) : std::nullopt;
    // Left set to an absolute path, this variable would decide the data folder by itself and home
    // would not be asked.
    testsupport::setEnvironment("XDG_DATA_HOME", std::nullopt);
#ifdef _WIN32
    // Windows' folders come from its own variables there, and from the system when those are unset or
    // relative.
    const std::vector<const char*> variables{"APPDATA", "USERPROFILE"};
    // These two are read before the loop overwrites the variables they come from.
    const std::filesystem::path dataHome = platform::PathFromUtf8(std::getenv("APPDATA")) / "ferionda";
    const std::filesystem::path accountHome = platform::PathFromUtf8(std::getenv("USERPROFILE"));
#else
    const std::vector<const char*> variables{"HOME"};
    // The account's entry in the user database gives the home folder without looking at HOME, so
    // it is an expected value independent of what the loop sets.
    const passwd* account = getpwuid(getuid());
    ASSERT_NE(account, nullptr);
    const std::filesystem::path accountHome = account->pw_dir;
    const std::filesystem::path dataHome = accountHome / ".local/share/ferionda";
#endif
    // Filled in the order of variables, as the restoring loop below pairs the two by index.
    std::vector<std::optional<std::string>> saved;
    for (const char* name : variables)
        saved.push_back(std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt);
    // The cast gives the null pointer the same type as the two literals; without it the list has
    // no single element type and does not compile.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        SCOPED_TRACE(value ? value : "unset");
        for (const char* name : variables)
            testsupport::setEnvironment(name, value ? std::optional<std::string>(value) : std::nullopt);
        EXPECT_EQ(shown(xdg::dataFolder()), shown(dataHome));
        EXPECT_EQ(xdg::expandHome("~/Music"), accountHome / "Music");
    }
    for (std::size_t i = 0; i < variables.size(); ++i)
        testsupport::setEnvironment(variables[i], saved[i]);
    testsupport::setEnvironment("XDG_DATA_HOME", savedData);
}

// Binary mode keeps the bytes as they are on disk, with no line ends translated on Windows. A file
// that cannot be opened gives an empty string.
std::string contents(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The settings a text gives, with the lines told about it.
Settings parsed(const std::string& text, std::vector<std::string>* complaints)
{
    // The text passes through a file and SettingsFile::read before Settings::parse, the same two
    // steps a stored file needs. Tests that do not look at the complaints pass null for them.
    fixtures::TempFolder folder;
    fixtures::writeBytes(folder / "settings.ini", text);
    const auto file = SettingsFile::read(folder / "settings.ini");
    // ASSERT_TRUE needs a function returning void, so a failed read is recorded here and defaults
    // are returned, which keeps the empty result from being dereferenced.
    EXPECT_TRUE(file);
    return file ? Settings::parse(*file, complaints) : Settings{};
}

// Every row states both how many complaints its text causes and what the settings are afterwards,
// so a value that is dropped silently fails as much as one wrongly taken over.
TEST(Settings, EachBadValueKeepsItsDefaultWithOneLine)
{
    const Settings defaults;
    // The check is a function because rows differ in what they look at: some compare all settings
    // with the defaults, others only the fields their text sets.
    struct Case {
        std::string what;
        std::string text;
        std::size_t complaints;
        std::function<bool(const Settings&)> holds;
    };
    // The count is one complaint for each refused value: the row of wrong types has six bad values
    // and six complaints. Unknown keys, unknown sections and a later version number count nothing.
    // For a key given twice only the last value is judged, so 10 followed by x gives the default
    // 100, not 10.
    const std::vector<Case> cases{
        {"an empty file gives today's game", "", 0, [&](const Settings& s) { return s == defaults; }},
        {"good values of every kind",
         "version = 1\n[window]\nsize = 640x480\nfullscreen = yes\n[audio]\nmusic_volume = 40\n"
         "effects_volume=0\noffset_ms = -200\nloudness_target = -23.5\n[display]\nreduced_flashing = on\n"
         "show_frame_rate = OFF\n",
         0,
         [](const Settings& s) {
             // The size is held as a number, 2 for 640x480. Comparing the loudness with == is
             // exact, as -23.5 has an exact binary form.
             return s.windowSize == 2 && s.fullscreen && s.musicVolume == 40 && s.effectsVolume == 0 &&
                    s.audioOffsetMs == -200 && s.loudnessTargetLufs == -23.5 && s.reducedFlashing &&
                    !s.showFrameRate;
         }},
        {"wrong types",
         "[window]\nsize = huge\nfullscreen = 2\n[audio]\nmusic_volume = loud\noffset_ms = 1.5\n"
         "loudness_target = nan\n[display]\nshow_frame_rate = maybe\n",
         6, [&](const Settings& s) { return s == defaults; }},
        {"out of range",
         "[audio]\nmusic_volume = 101\neffects_volume = -1\noffset_ms = 201\nloudness_target = -4\n", 4,
         [&](const Settings& s) { return s == defaults; }},
        {"numbers with trailing text or too large",
         "[audio]\nmusic_volume = 50%\noffset_ms = 99999999999999999999\n", 2,
         [&](const Settings& s) { return s == defaults; }},
        {"a key given twice: the later wins", "[audio]\nmusic_volume = 10\nmusic_volume = 70\n", 0,
         [](const Settings& s) { return s.musicVolume == 70; }},
        {"a bad later value keeps the default, not the earlier one",
         "[audio]\nmusic_volume = 10\nmusic_volume = x\n", 1,
         [](const Settings& s) { return s.musicVolume == 100; }},
        {"unknown keys and sections are no complaint", "colour = blue\n[future]\nthing = 1\n", 0,
         [&](const Settings& s) { return s == defaults; }},
        {"a later version is read", "version = 7\n[audio]\noffset_ms = 15\n", 0,
         [](const Settings& s) { return s.audioOffsetMs == 15; }},
        {"the wheel's order, in any case, and its song",
         "[wheel]\norder = Best_Level\nsong = /m/Song 3.mp3\n", 0,
         [](const Settings& s) { return s.wheelOrder == 2 && s.wheelSong == "/m/Song 3.mp3"; }},
        {"an order the wheel does not have", "[wheel]\norder = colour\n", 1,
         [&](const Settings& s) { return s == defaults; }},
        {"an unknown key name keeps the button's default", "[keys]\ndecide = NoSuchKey\n[pad]\nx = PAD_Q\n",
         2, [&](const Settings& s) { return s.bindings == defaults.bindings; }},
        {"two pad buttons for one action", "[pad]\nx = PAD_A, PAD_B\n", 1,
         [&](const Settings& s) { return s.bindings == defaults.bindings; }},
        {"keys by SDL's names, case ignored", "[keys]\ndecide = space, return\nslow = Left Ctrl\nc = C\n", 0,
         [](const Settings& s) {
             // In keys, index 4 is decide, 6 is slow and 8 is c. The keys of one button keep the
             // order they are written in, so space comes before return.
             return s.bindings.keys[4] == std::vector<int>{0x39, platform::KEY_INPUT_RETURN} &&
                    s.bindings.keys[6] == std::vector<int>{platform::KEY_INPUT_LCONTROL} &&
                    s.bindings.keys[8] == std::vector<int>{platform::KEY_INPUT_C};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> complaints;
        const Settings settings = parsed(c.text, &complaints);
        EXPECT_EQ(complaints.size(), c.complaints);
        EXPECT_TRUE(c.holds(settings));
    }
}

// The loudness target is a number of LUFS in its range or off, read in any case and written as the game
// writes it; anything else keeps the default with one line that names both kinds of value.
TEST(Settings, TheLoudnessTargetIsANumberInItsRangeOrOffBothWaysThroughTheFile)
{
    const std::string key = "audio.loudness_target";
    // No target means off, which is a valid setting of its own. The refused rows expect -16.0, the
    // default.
    struct Case {
        std::string text;
        std::optional<double> target;
        // The value written back; empty when the text is refused.
        std::string written;
    };
    // Both ends of the range are allowed: -40 and -5 are read, -4 is refused. The row "-16" equals
    // the default, so there only the absence of a complaint shows that the text was accepted.
    for (const auto& [text, target, written] :
         {Case{"-16", -16.0, "-16"}, Case{"-23.5", -23.5, "-23.5"}, Case{"-40", -40.0, "-40"},
          Case{"-5", -5.0, "-5"}, Case{"off", std::nullopt, "off"}, Case{"OFF", std::nullopt, "off"},
          Case{"-4", -16.0, ""}, Case{"of", -16.0, ""}, Case{"none", -16.0, ""}, Case{"", -16.0, ""}}) {
        SCOPED_TRACE(text);
        std::vector<std::string> complaints;
        const Settings settings = parsed("[audio]\nloudness_target = " + text + "\n", &complaints);
        EXPECT_EQ(settings.loudnessTargetLufs, target);
        if (written.empty()) {
            // This has to stop the test when it fails, because the next check reads the first
            // complaint.
            ASSERT_EQ(complaints.size(), 1u);
            EXPECT_NE(complaints[0].find("a number from -40 to -5 or off; -16 is used"), std::string::npos)
                << complaints[0];
            // A refused text has no written form, so the way back through the file is checked for
            // accepted ones only.
            continue;
        }
        EXPECT_TRUE(complaints.empty());
        // The entries pair a full key, section included, with the text to be written for it.
        const auto values = settings.values();
        const auto value =
            std::find_if(values.begin(), values.end(), [&](const auto& entry) { return entry.first == key; });
        ASSERT_NE(value, values.end());
        EXPECT_EQ(value->second, written);
        // The written text is read once more and must mean the same: "OFF" gives no target, is
        // written as "off", and that again gives no target.
        EXPECT_EQ(parsed("[audio]\nloudness_target = " + value->second + "\n", nullptr).loudnessTargetLufs,
                  target);
    }
    EXPECT_EQ(Settings{}.loudnessTargetLufs, -16.0) << "the default stays as the game always played";
}

// Follows one input claimed by two buttons, first on the keyboard and then on the pad, and ends by
// checking that no key is left bound twice.
TEST(Settings, AnInputBoundTwiceGoesToTheLaterAndTheEarlierGetsItsDefault)
{
    // The indexes below are 4 for decide, 5 for x, 6 for slow, 7 for escape and 8 for c; 4 and 5
    // mean the same buttons in padBits.
    const InputBindings defaults = InputBindings::defaults();
    std::vector<std::string> complaints;
    // X is taken from slow by decide, given later: slow is back to Left Shift.
    Settings settings = parsed("[keys]\nslow = X\ndecide = X\n", &complaints);
    EXPECT_EQ(settings.bindings.keys[4], std::vector<int>{platform::KEY_INPUT_X});
    EXPECT_EQ(settings.bindings.keys[6], defaults.keys[6]);
    // x's own default (X) is taken, so it takes what decide gave up: no button is left without a key.
    EXPECT_EQ(settings.bindings.keys[5], defaults.keys[4]);
    // Three buttons end up with other keys than the text or the defaults gave them, but there is
    // one complaint, for the binding the player wrote and did not get. That x moved to another key
    // is not told.
    ASSERT_EQ(complaints.size(), 1u);
    EXPECT_NE(complaints[0].find("keys.slow"), std::string::npos) << complaints[0];

    // A default partly taken: c keeps C when Left Ctrl goes to escape.
    settings = parsed("[keys]\nescape = Left Ctrl\n", nullptr);
    EXPECT_EQ(settings.bindings.keys[7], std::vector<int>{platform::KEY_INPUT_LCONTROL});
    EXPECT_EQ(settings.bindings.keys[8], std::vector<int>{platform::KEY_INPUT_C});

    // The pad the same way: decide then x on PAD_B, x wins, decide is back on A.
    complaints.clear();
    settings = parsed("[pad]\ndecide = PAD_B\nx = PAD_B\n", &complaints);
    EXPECT_EQ(settings.bindings.padBits[5], platform::PadBitNamed("PAD_B"));
    EXPECT_EQ(settings.bindings.padBits[4], defaults.padBits[4]);
    EXPECT_EQ(complaints.size(), 1u);
    // A swap written out in full is no conflict.
    complaints.clear();
    // Each button takes the other's default. Judged one line at a time, PAD_B would clash with x's
    // default, so conflicts have to be settled with both lines known.
    settings = parsed("[pad]\ndecide = PAD_B\nx = PAD_A\n", &complaints);
    EXPECT_EQ(settings.bindings.padBits[4], defaults.padBits[5]);
    EXPECT_EQ(settings.bindings.padBits[5], defaults.padBits[4]);
    EXPECT_TRUE(complaints.empty());
    // Every key ends with one button at most, even when the player's own bindings take all of a button's
    // keys and those it could take instead (x here: X went to up, up's Up to left).
    for (const char* text : {"[keys]\nslow = X\ndecide = X\n", "[keys]\nup = Z, X\nleft = Up\n"}) {
        settings = parsed(text, nullptr);
        // The keys of all buttons go into one list. Once it is sorted, a key bound twice would
        // stand next to itself, so finding no equal neighbours means each key is there once.
        std::vector<int> all;
        for (const auto& keys : settings.bindings.keys)
            all.insert(all.end(), keys.begin(), keys.end());
        std::sort(all.begin(), all.end());
        EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << text;
    }
}

// Loads a file holding things the game does not know, changes several settings and saves. What the
// game does not own must survive, and reading the result must give exactly the settings that were
// saved.
TEST(Settings, WrittenFileReadsBackAndKeepsCommentsUnknownKeysAndSections)
{
    fixtures::TempFolder folder;
    const auto path = folder / "config" / "settings.ini";
    std::filesystem::create_directories(path.parent_path());
    // The list spans two lines and music_volume is given twice, so saving one value has to deal
    // with more than one line for its key.
    const std::string original =
        "; my settings\nmusic_folders = /a\n  /b\nplayer_name = ferio\n\n[audio]\n"
        "# quieter at night\nmusic_volume = 30\nmusic_volume = 35\nfuture_knob = 3\n\n"
        "[plugins]\nshader = crt\n";
    fixtures::writeBytes(path, original);
    const SettingsStore store(path);
    const Settings loaded = store.load();
    Settings settings = loaded;
    EXPECT_EQ(settings.musicVolume, 35);
    EXPECT_EQ(settings.musicFolders, (std::vector<std::string>{"/a", "/b"}));
    settings.musicVolume = 80;
    settings.fullscreen = true;
    settings.windowSize = 1;
    // Decide and x trade keys in full. With decide alone on X, x would lose its default when the
    // file is read, and the loaded settings would differ from the saved ones.
    settings.bindings.keys[4] = {platform::KEY_INPUT_X};
    settings.bindings.keys[5] = {platform::KEY_INPUT_Z};
    ASSERT_EQ(store.save(loaded, settings), SettingsStore::SaveResult::saved);
    const std::string written = contents(path);
    for (const char* kept : {"; my settings", "player_name = ferio", "# quieter at night", "future_knob = 3",
                             "[plugins]\nshader = crt"})
        EXPECT_NE(written.find(kept), std::string::npos) << kept << " in\n" << written;
    EXPECT_TRUE(written.starts_with("; my settings\n")) << written;
    // "music_volume = 3" is the start of both old lines, 30 and 35, so one search covers them; the
    // new value 80 does not match it.
    EXPECT_EQ(written.find("music_volume = 3"), std::string::npos) << "the old values are gone:\n" << written;
    EXPECT_EQ(store.load(), settings) << written;
    // Written again unchanged, the text stays the same.
    ASSERT_EQ(store.save(loaded, settings), SettingsStore::SaveResult::saved);
    EXPECT_EQ(contents(path), written);
    // No temporary file is left beside it.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path.parent_path()))
        ++files;
    // The one entry is settings.ini itself.
    EXPECT_EQ(files, 1);
}

// For each unreadable file, loading must leave the bytes alone and only saving may move them
// aside, under a name that is still free.
TEST(Settings, AFileThatIsNoTextIsSetAsideAndNothingStoredIsLost)
{
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::string noise(4096, '\0');
    for (char& byte : noise)
        byte = static_cast<char>(random());
    std::string huge(10 << 20, 'a');
    // A line feed at every hundredth byte leaves lines of 99 letters, so no single line is long
    // and the size is what sets this file apart.
    for (std::size_t i = 0; i < huge.size(); i += 100)
        huge[i] = '\n';
    // The text with the NUL gives its length, as a string built from a plain literal would end at
    // the NUL: 8 bytes for the section line, 16 for the setting, the NUL and the line feed make
    // 26.
    const std::pair<const char*, std::string> cases[] = {
        {"random bytes", noise},
        {"10 MB", huge},
        {"a NUL in a value", std::string("[audio]\nmusic_volume = 5\0\n", 26)},
        {"not UTF-8", "[audio]\nmusic_volume = 20\nname = \xff\xfe\n"},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        fixtures::TempFolder folder;
        const auto path = folder / "settings.ini";
        fixtures::writeBytes(path, bytes);
        // With this name taken, the file set aside has to go to settings.ini.broken.2 instead of
        // overwriting the earlier one.
        fixtures::writeBytes(folder / "settings.ini.broken", "an earlier one");
        const SettingsStore store(path);
        const Settings settings = store.load();
        EXPECT_EQ(contents(path), bytes) << "reading writes nothing";
        Settings changed = settings;
        // Saving needs a change to write; this one is what makes the store replace the unreadable
        // file.
        changed.effectsVolume = 55;
        ASSERT_EQ(store.save(settings, changed), SettingsStore::SaveResult::saved);
        EXPECT_EQ(contents(folder / "settings.ini.broken"), "an earlier one");
        EXPECT_EQ(contents(folder / "settings.ini.broken.2"), bytes);
        EXPECT_EQ(store.load(), changed);
    }
}

#ifndef _WIN32
// Runs work in a child process, its standard error kept in the file told, and waits at most ten seconds:
// a read that blocks fails the test instead of hanging the suite. True when work returned true.
bool returnsPromptly(const std::function<bool()>& work, const std::filesystem::path& told)
{
    // The child works on a copy of the process, so what work changes there, environment variables
    // included, does not reach the test. Only the exit status and the file told come back.
    const pid_t child = fork();
    if (child == 0) {
        // Truncating makes each call start with an empty file, so the line counts of several calls
        // do not add up.
        const int file = ::open(told.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, STDERR_FILENO);
        // _exit skips the exit handlers and does not flush the output buffers copied from the
        // parent, which would otherwise print the test's output twice.
        _exit(work() ? 0 : 1);
    }
    // A thousand waits of 10,000 microseconds make the ten seconds.
    for (int waited = 0; waited < 1000; ++waited) {
        int status = 0;
        // With WNOHANG the call returns 0 at once while the child is running. A child ended by a
        // signal counts as false, since only a normal exit with status 0 is success.
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        usleep(10000);
    }
    // SIGKILL cannot be caught or ignored, so the wait that follows ends and leaves no zombie
    // process.
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    ADD_FAILURE() << "still at it after ten seconds";
    return false;
}
#endif

// Counts line feeds, so a last line without one is not counted.
int lineCount(const std::string& text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// Opening a FIFO to read waits for a writer, and /dev/zero has no end, so reading either as a
// plain file would not return. Loading, listing the song folders and saving each run in a child
// process and must tell of it in exactly one line.
TEST(Settings, AFifoOrALinkToADeviceIsToldOnceAndLeftAloneWithoutWaitingOnIt)
{
#ifdef _WIN32
    GTEST_SKIP()
        << "Windows keeps no FIFO or device among files, and no child process runs a function of this one";
#else
    const std::pair<const char*, std::function<void(const std::filesystem::path&)>> cases[] = {
        {"a FIFO", [](const std::filesystem::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }},
        {"a link to /dev/zero",
         [](const std::filesystem::path& path) { std::filesystem::create_symlink("/dev/zero", path); }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        fixtures::TempFolder folder;
        // The folder is named ferionda so that the same file is found again below, when
        // XDG_CONFIG_HOME points at its parent.
        const auto path = folder / "ferionda" / "settings.ini";
        std::filesystem::create_directories(path.parent_path());
        make(path);
        // symlink_status looks at the link itself, not at the device behind it, so a link replaced
        // by a plain file would show as a changed type.
        const auto type = std::filesystem::symlink_status(path).type();
        // Kept outside the settings folder, as the entries in there are counted at the end.
        const auto told = folder / "told.txt";

        EXPECT_TRUE(returnsPromptly([&] { return SettingsStore(path).load() == Settings{}; }, told));
        EXPECT_EQ(lineCount(contents(told)), 1) << contents(told);
        // The song folders come from the same file when the game lists its songs.
        EXPECT_TRUE(returnsPromptly(
            [&] {
                // Set inside the child, so the test's own environment needs no restoring.
                testsupport::setEnvironment("XDG_CONFIG_HOME", platform::Utf8FromPath(folder.path()));
                return SongFolders::list() == SongFolders::list({});
            },
            told));
        EXPECT_EQ(lineCount(contents(told)), 1) << contents(told);

        Settings changed;
        // Differs from the default, so there is something to save and the result must be failed.
        changed.musicVolume = 40;
        EXPECT_TRUE(returnsPromptly(
            [&] {
                return SettingsStore(path).save(Settings{}, changed) == SettingsStore::SaveResult::failed;
            },
            told));
        EXPECT_EQ(lineCount(contents(told)), 1) << contents(told);
        EXPECT_EQ(std::filesystem::symlink_status(path).type(), type) << "neither set aside nor replaced";
        // The FIFO or link is the only entry: no temporary file and no copy set aside.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path.parent_path()),
                                std::filesystem::directory_iterator{}),
                  1);
    }
#endif
}

// What is written is the difference between the two settings given to save, laid over the file as
// it is at that moment. The volume went from 50 to 80 in this run and is written; the effects
// volume is 40 in both, so the 70 edited by hand stays.
TEST(Settings, SavingWritesWhatThisRunChangedOverTheFileAsItIsNowKeepingHandEdits)
{
    fixtures::TempFolder folder;
    const auto path = folder / "settings.ini";
    fixtures::writeBytes(path, "music_folders = /a\n[audio]\nmusic_volume = 50\neffects_volume = 40\n");
    const SettingsStore store(path);
    const Settings loaded = store.load();
    Settings changed = loaded;
    changed.musicVolume = 80;
    changed.fullscreen = true;

    // Edited by hand while the game runs.
    fixtures::writeBytes(
        path, "; mine\nmusic_folders = /a; /hand\n[audio]\nmusic_volume = 50\neffects_volume = 70\n");
    ASSERT_EQ(store.save(loaded, changed), SettingsStore::SaveResult::saved);
    const Settings now = store.load();
    EXPECT_EQ(now.musicFolders, (std::vector<std::string>{"/a", "/hand"}));
    EXPECT_EQ(now.effectsVolume, 70);
    EXPECT_EQ(now.musicVolume, 80);
    EXPECT_TRUE(now.fullscreen);
    EXPECT_TRUE(contents(path).starts_with("; mine\n")) << contents(path);

    // A second game that read the file before: its own change goes in, the first one's stay.
    Settings second = loaded;
    // Starts from the settings loaded first, where the music volume is still 50. As that is equal
    // on both sides of the save, the 80 in the file stays, while the effects volume goes from 40
    // to 10 and replaces the 70.
    second.effectsVolume = 10;
    second.windowSize = 2;
    ASSERT_EQ(store.save(loaded, second), SettingsStore::SaveResult::saved);
    const Settings both = store.load();
    EXPECT_EQ(both.musicVolume, 80);
    EXPECT_TRUE(both.fullscreen);
    EXPECT_EQ(both.effectsVolume, 10);
    EXPECT_EQ(both.windowSize, 2);
    EXPECT_EQ(both.musicFolders, (std::vector<std::string>{"/a", "/hand"}));

    // Emptied in this run, a list is emptied in the file.
    Settings emptied = both;
    // The settings read last are the starting point here, so the emptied list is the only
    // difference.
    emptied.musicFolders.clear();
    ASSERT_EQ(store.save(both, emptied), SettingsStore::SaveResult::saved);
    EXPECT_EQ(store.load(), emptied);
}

// Saves one changed volume under different file modes, directly and through a link, then checks
// the result, the message, the link, the mode, the content and what lies beside the file.
TEST(Settings, AReadOnlyFileIsNotWrittenALinkIsWrittenThroughAndModesAreKept)
{
    struct Case {
        const char* what;
        // The mode of the file to start with; 0 when there is none. Windows keeps only whether the owner
        // may write.
        unsigned mode;
        // When set, the settings path is a link in config and the file itself belongs in dotfiles.
        bool linked;
        SettingsStore::SaveResult result;
        unsigned after;
    };
    // With the umask below a new file gets 0666 & ~0027, which is 0640. The linked file's 0604
    // cannot come from the umask, so that row shows the old mode being carried over. In 0464 the
    // group may write but the owner may not, and the file still counts as read-only.
    const Case cases[] = {
        {"a plain file", 0640, false, SettingsStore::SaveResult::saved, 0640},
        {"a read-only file", 0444, false, SettingsStore::SaveResult::readOnly, 0444},
        {"a file without the owner's write bit", 0464, false, SettingsStore::SaveResult::readOnly, 0464},
        {"a link to a file in another folder", 0604, true, SettingsStore::SaveResult::saved, 0604},
        {"a new file", 0, false, SettingsStore::SaveResult::saved, 0666 & ~0027},
        {"a link to a file not made yet", 0, true, SettingsStore::SaveResult::saved, 0666 & ~0027},
    };
#ifndef _WIN32
    // The umask belongs to the whole process and decides the mode of new files. The call returns
    // the former value, which is put back after the loop.
    const mode_t umaskBefore = umask(0027);
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::TempFolder folder;
        std::filesystem::create_directories(folder / "config");
        std::filesystem::create_directories(folder / "dotfiles");
        const auto path = folder / "config" / "settings.ini";
        const auto file = c.linked ? folder / "dotfiles" / "settings.ini" : path;
        const std::string original = "; kept\n[audio]\nmusic_volume = 30\n";
        if (c.mode != 0) {
            fixtures::writeBytes(file, original);
            // The mode is set after writing, since a read-only file could not be filled, and set
            // directly so that the umask does not alter it.
            std::filesystem::permissions(file, static_cast<std::filesystem::perms>(c.mode));
        }
        // The target is relative to the link's own folder, config. For the row without a file the
        // link points at nothing until the save creates it.
        if (c.linked && !fixtures::makeSymbolicLink("../dotfiles/settings.ini", path)) {
            std::printf("left out: %s (this system makes no symbolic links here)\n", c.what);
            continue;
        }

        const SettingsStore store(path);
        const Settings loaded = store.load();
        Settings changed = loaded;
        changed.musicVolume = 77;
        // Only what save itself prints is captured: nothing when it succeeds, one line when it
        // refuses.
        testing::internal::CaptureStderr();
        EXPECT_EQ(store.save(loaded, changed), c.result);
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_EQ(lineCount(told), c.result == SettingsStore::SaveResult::saved ? 0 : 1) << told;

        // Replacing the path instead of the file it leads to would turn the link into a plain
        // file.
        EXPECT_EQ(std::filesystem::is_symlink(path), c.linked);
#ifdef _WIN32
        const auto kept = std::filesystem::status(file).permissions() & std::filesystem::perms::owner_write;
        EXPECT_EQ(kept, static_cast<std::filesystem::perms>(c.after) & std::filesystem::perms::owner_write);
#else
        // stat follows links, so this is the mode of the real file. The mask 07777 drops the bits
        // for the file type and leaves the permissions.
        struct stat written = {};
        ASSERT_EQ(::stat(file.c_str(), &written), 0);
        EXPECT_EQ(written.st_mode & 07777, c.after);
#endif
        EXPECT_EQ(store.load().musicVolume, c.result == SettingsStore::SaveResult::saved ? 77 : 30);
        if (c.mode != 0) {
            EXPECT_TRUE(contents(file).starts_with("; kept\n")) << contents(file);
        }
        // A linked case has one entry in each folder, the link in config and the file in dotfiles.
        // Without a link config holds the file and dotfiles stays empty.
        for (const char* beside : {"config", "dotfiles"})
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / beside),
                                    std::filesystem::directory_iterator{}),
                      c.linked || std::string(beside) == "config" ? 1 : 0)
                << "no temporary file is left in " << beside;
    }
#ifndef _WIN32
    umask(umaskBefore);
#endif
}

// The folder around the file is missing as well, and loading must not create it.
TEST(Settings, AMissingFileGivesTheDefaultsAndIsNotWrittenByReading)
{
    fixtures::TempFolder folder;
    const SettingsStore store(folder / "none" / "settings.ini");
    EXPECT_EQ(store.load(), Settings{});
    EXPECT_FALSE(std::filesystem::exists(folder / "none"));
    EXPECT_EQ(Settings::volumeGain(100), 1.0f) << "full volume plays sounds as made";
    EXPECT_EQ(Settings::volumeGain(0), 0.0f);
}

TEST(Letterbox, ThePictureKeepsFourToThreeCentredWithBars)
{
    struct Case {
        int width, height;
        platform::Viewport viewport;
    };
    // The narrower side decides the size. At 1920x1080 the height allows a width of 1080 * 4 / 3 =
    // 1440, leaving bars of (1920 - 1440) / 2 = 240; at 1024x1280 the width allows a height of 768
    // and the bars are 256. A 1x1 window keeps a picture of one pixel, though three quarters would
    // round down to 0, and a window without width has an empty viewport.
    const Case cases[] = {
        {1280, 960, {0, 0, 1280, 960}},
        {1920, 1080, {240, 0, 1440, 1080}},
        {2560, 1440, {320, 0, 1920, 1440}},
        {1024, 1280, {0, 256, 1024, 768}},
        {3840, 2160, {480, 0, 2880, 2160}},
        {1366, 768, {171, 0, 1024, 768}},
        {640, 480, {0, 0, 640, 480}},
        {1, 1, {0, 0, 1, 1}},
        {0, 600, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(platform::LetterboxViewport(c.width, c.height), c.viewport);
    }
}

} // namespace
