#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Where songs are read from.
class SongFolders
{
  public:
    // The folders in the order they are read: the game's PlayList (in the working folder, failing that
    // beside the executable, failing that in the installed share/ferionda), the player's own PlayList,
    // then the folders listed under music_folders in the settings file ("~/" expanded). A listed folder
    // that does not exist is left out with one line on standard error.
    static std::vector<std::string> list();
    // The same with these folders in place of the settings file's music_folders.
    static std::vector<std::string> list(const std::vector<std::string>& listed);
    // $XDG_DATA_HOME/ferionda/PlayList.
    static std::filesystem::path playerFolder();
    // Makes the player's PlayList with a README.txt saying what to put there, when the folder is missing;
    // an existing folder is left exactly as it is. Failing is not fatal: the folder is then only not read.
    static void makePlayerFolder();
};
