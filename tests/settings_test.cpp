// The settings file and the XDG folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "settings/SettingsFile.h"
#include "settings/XdgFolders.h"
#include "support/AudioFixtures.h"

namespace
{

TEST(SettingsFile, KeysSectionsListsAndBadLines)
{
    struct Case {
        std::string what;
        std::string text;
        std::string key;
        std::optional<std::string> value;
        std::vector<std::string> list;
        int firstBadLine;
    };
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
    fixtures::TempFolder empty;
    EXPECT_FALSE(SettingsFile::read(empty / "settings.ini")) << "no file: no settings";
}

TEST(XdgFolders, EachFolderFallsBackUnderHomeWhenUnsetOrRelative)
{
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : ".";
    struct Case {
        const char* variable;
        std::filesystem::path (*folder)();
        const char* fallback;
    };
    const Case cases[] = {{"XDG_DATA_HOME", xdg::dataFolder, ".local/share"},
                          {"XDG_CONFIG_HOME", xdg::configFolder, ".config"},
                          {"XDG_CACHE_HOME", xdg::cacheFolder, ".cache"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variable);
        const char* old = std::getenv(c.variable);
        const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
        setenv(c.variable, "/somewhere", 1);
        EXPECT_EQ(c.folder(), "/somewhere/ferionda");
        setenv(c.variable, "relative", 1);
        EXPECT_EQ(c.folder(), std::filesystem::path(home) / c.fallback / "ferionda");
        unsetenv(c.variable);
        EXPECT_EQ(c.folder(), std::filesystem::path(home) / c.fallback / "ferionda");
        if (saved)
            setenv(c.variable, saved->c_str(), 1);
    }
    EXPECT_EQ(xdg::expandHome("~/Music"), std::filesystem::path(home) / "Music");
    EXPECT_EQ(xdg::expandHome("~"), std::filesystem::path(home));
    EXPECT_EQ(xdg::expandHome("/mnt/~songs"), "/mnt/~songs");
    EXPECT_EQ(xdg::expandHome("~other/x"), "~other/x");
}

} // namespace
