#pragma once

#include <filesystem>
#include <string>

// The player's folders by the XDG base directory rules: each variable when it holds an absolute path,
// otherwise its usual default under $HOME. On Windows the defaults are the account's application data
// folders (%APPDATA%, and %LOCALAPPDATA% for what can be rebuilt) and home is %USERPROFILE%; an XDG variable
// set there to an absolute path still wins, as it does for those who keep that layout on Windows.
namespace xdg
{

// $XDG_DATA_HOME/ferionda (~/.local/share/ferionda; %APPDATA%\ferionda): records, replays, the player's own
// PlayList.
std::filesystem::path dataFolder();
// $XDG_CONFIG_HOME/ferionda (~/.config/ferionda; %APPDATA%\ferionda): the settings file.
std::filesystem::path configFolder();
// $XDG_CACHE_HOME/ferionda (~/.cache/ferionda; %LOCALAPPDATA%\ferionda): what can be rebuilt, such as the
// song cache.
std::filesystem::path cacheFolder();
// $XDG_VIDEOS_DIR/ferionda, else the XDG_VIDEOS_DIR line of $XDG_CONFIG_HOME/user-dirs.dirs, else
// ~/Videos/ferionda (%USERPROFILE%\Videos\ferionda on Windows, which has no user-dirs.dirs): exported videos.
std::filesystem::path videosFolder();
// The videos folder (without ferionda) from the XDG_VIDEOS_DIR variable's value (null when unset), the text
// of user-dirs.dirs (empty when there is none) and the home folder: the variable when it holds an absolute
// path, else the file's line, XDG_VIDEOS_DIR="$HOME/Videos" or an absolute path, else home/Videos. A relative
// value is ignored, as the XDG rules say.
std::filesystem::path videosFolderFrom(const char* variable, const std::string& userDirs,
                                       const std::filesystem::path& home);
// ~/rest for a path (UTF-8) written "~/rest" (or "~" alone, or on Windows "~\rest"); any other path
// unchanged.
std::filesystem::path expandHome(const std::string& path);

} // namespace xdg
