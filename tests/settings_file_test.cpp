// The settings file as text: a file written on Windows, with CR LF line ends and a UTF-8 byte-order mark,
// reads as the same settings on every system. Apart from settings_test, whose fixtures are Linux's own, so
// that it runs on Windows too, where such files are most often made.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include "settings/SettingsStore.h"
#include "support/AudioFixtures.h"

namespace
{

std::string contents(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(Settings, AByteOrderMarkAndWindowsLineEndsReadAsThePlainFileAndAreKeptOnSaving)
{
    // The first key right behind the mark, a list continued on an indented line and a section: what a mark
    // or a carriage return left in place would spoil.
    const std::string plain =
        "music_folders = /a\n  /b\n[audio]\nmusic_volume = 35\n; quiet\neffects_volume = 20\n";
    std::string crlf;
    for (char c : plain)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string mark = "\xEF\xBB\xBF";
    struct Case {
        std::string what;
        std::string text;
    };
    const std::vector<Case> cases{{"plain", plain},
                                  {"CR LF", crlf},
                                  {"byte-order mark", mark + plain},
                                  {"mark and CR LF", mark + crlf}};
    fixtures::TempFolder plainFolder;
    fixtures::writeBytes(plainFolder / "settings.ini", plain);
    const Settings expected = SettingsStore(plainFolder / "settings.ini").load();
    ASSERT_NE(expected, Settings{}) << "the plain file sets something";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fixtures::TempFolder folder;
        const auto path = folder / "settings.ini";
        fixtures::writeBytes(path, c.text);
        EXPECT_EQ(SettingsFile::read(path)->firstBadLine(), 0);
        const SettingsStore store(path);
        const Settings loaded = store.load();
        EXPECT_EQ(loaded, expected);
        Settings changed = loaded;
        changed.musicVolume = 80;
        changed.musicFolders = {"/c"};
        ASSERT_EQ(store.save(loaded, changed), SettingsStore::SaveResult::saved);
        const std::string written = contents(path);
        EXPECT_EQ(store.load(), changed) << written;
        EXPECT_TRUE(written.starts_with(c.text.starts_with(mark) ? mark + "music_folders = /c"
                                                                 : "music_folders = /c"))
            << written;
        const bool windowsEnds = c.text.find('\r') != std::string::npos;
        std::size_t bareEnds = 0;
        for (std::size_t i = 0; i < written.size(); ++i)
            bareEnds += written[i] == '\n' && (i == 0 || written[i - 1] != '\r');
        EXPECT_EQ(bareEnds == 0, windowsEnds) << written;
        EXPECT_EQ(written.find("; quiet"), written.find("music_volume = 80") + 17 + (windowsEnds ? 2 : 1))
            << "the comment stays after the changed key:\n"
            << written;
    }
}

} // namespace
