#include "support/PlayFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/EnergySong.h"

namespace fs = std::filesystem;

namespace {

fs::path& playFolder()
{
    static fs::path folder;
    return folder;
}

void removePlayFolder()
{
    std::error_code error;
    fs::current_path(fs::temp_directory_path(), error);
    fs::remove_all(playFolder(), error);
}

void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

} // namespace

void enterPlayFolder(FixtureSong song)
{
    if (!playFolder().empty())
        return;
    const fs::path gameFolder = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "ferionda-play-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    playFolder() = pattern;
    std::atexit(removePlayFolder);

    if (fs::exists(gameFolder / "dat"))
        fs::create_directory_symlink(gameFolder / "dat", playFolder() / "dat");
    fs::create_directory(playFolder() / "PlayList");
    switch (song) {
    case FixtureSong::undecodable:
        writeFile(playFolder() / "PlayList" / "undecodable.mp3", "not an mp3 stream");
        break;
    case FixtureSong::energy:
        fs::copy_file(energySongFile(), playFolder() / "PlayList" / "energy.mp3");
        break;
    }
    fs::current_path(playFolder());
}
