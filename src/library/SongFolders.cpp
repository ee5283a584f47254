/*
 * Decides which folders are read for songs: two fixed PlayList folders first, then the settings'
 * entries that are there. It also creates the player's own folder, with a readme inside, when that
 * folder does not exist yet.
 */
#include "library/SongFolders.h"

#include "platform/system/Files.h"
#include "platform/system/Utf8Path.h"
#include "settings/SettingsFile.h"
#include "settings/XdgFolders.h"

#include <cstdio>
#include <fstream>
#include <system_error>

namespace
{

// The example folders as the player writes them on this system.
#ifdef _WIN32
#define FOLDERS_EXAMPLE "~\\Music; D:\\Songs"
#else
#define FOLDERS_EXAMPLE "~/Music; /mnt/songs"
#endif

// FOLDERS_EXAMPLE has to be a macro, since only literals join with their neighbours.
constexpr const char* kReadme =
    "ここに曲を入れると、フェリオンダの曲選択に並びます。\n"
    "Songs put here are listed on ferionda's song wheel.\n"
    "\n"
    "形式 / Formats: .mp3 .ogg .oga .opus .flac .wav\n"
    "サブフォルダも 8 階層まで読みます / Subfolders are read too, 8 levels deep.\n"
    "ほかのフォルダは settings.ini の music_folders に書けます / Other folders can be listed under\n"
    "music_folders in settings.ini, e.g.  music_folders = " FOLDERS_EXAMPLE "\n";

} // namespace

std::filesystem::path SongFolders::playerFolder()
{
    return xdg::dataFolder() / "PlayList";
}

void SongFolders::makePlayerFolder()
{
    const auto folder = playerFolder();
    std::error_code error;
    // An existing folder is left untouched, so a readme the player deleted does not come back.
    if (std::filesystem::exists(folder, error) || !std::filesystem::create_directories(folder, error))
        return;
    // Written under another name and renamed, so nobody ever sees half of it.
    const auto temporary = folder / ".README.txt.new";
    {
        std::ofstream file(temporary, std::ios::binary);
        file << kReadme;
        // Flushing here brings out a failed write, such as on a full disk, before the rename; the
        // closing scope then releases the file, which Windows may otherwise refuse to rename.
        if (!file.flush())
            return;
    }
    std::filesystem::rename(temporary, folder / "README.txt", error);
}

std::vector<std::string> SongFolders::list()
{
    const auto settings = SettingsFile::read(SettingsFile::defaultPath());
    // Without readable settings the list is empty, which leaves the two fixed folders.
    return list(settings ? settings->list("music_folders") : std::vector<std::string>{});
}

std::vector<std::string> SongFolders::list(const std::vector<std::string>& listed)
{
    // Unlike the settings' entries, these two are listed without checking that they exist.
    std::vector<std::string> folders{platform::ResolvePath("PlayList"),
                                     platform::Utf8WithSystemSeparators(playerFolder())};
    for (const std::string& entry : listed) {
        const auto folder = xdg::expandHome(entry);
        std::error_code error;
        // With the error code, a folder that cannot be examined counts as absent instead of
        // throwing.
        if (std::filesystem::is_directory(folder, error)) {
            folders.push_back(platform::Utf8WithSystemSeparators(folder));
        } else {
            std::fprintf(stderr, "ferionda: music folder %s (music_folders in %s) is not there; skipped\n",
                         platform::Utf8WithSystemSeparators(folder).c_str(),
                         platform::Utf8WithSystemSeparators(SettingsFile::defaultPath()).c_str());
        }
    }
    return folders;
}
