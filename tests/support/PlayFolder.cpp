/*
 * Builds a temporary game folder with one song and makes it the working directory.
 */
#include "support/PlayFolder.h"

#include <filesystem>
#include <memory>

#include "support/AudioFixtures.h"
#include "support/EnergySong.h"
#include "support/SharedFiles.h"

namespace fs = std::filesystem;

void enterPlayFolder(FixtureSong song)
{
    // Lives until the process exits, taking the folder with it.
    static std::unique_ptr<fixtures::TempFolder> folder;
    // A second call returns here even when it asks for a different song.
    if (folder)
        return;
    // Taken before the move below, as the built game's dat/ is looked up from the starting
    // directory.
    const fs::path gameFolder = fs::current_path();
    folder = std::make_unique<fixtures::TempFolder>();
    if (fs::exists(gameFolder / "dat"))
        fixtures::shareFolder(gameFolder / "dat", *folder / "dat");
    fs::create_directory(*folder / "PlayList");
    switch (song) {
    case FixtureSong::undecodable:
        fixtures::writeBytes(*folder / "PlayList/undecodable.mp3", "not an mp3 stream");
        break;
    case FixtureSong::energy:
        fs::copy_file(energySongFile(), *folder / "PlayList/energy.mp3");
        break;
    }
    fs::current_path(folder->path());
}
