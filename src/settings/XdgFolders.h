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
// ~/rest for a path (UTF-8) written "~/rest" (or "~" alone, or on Windows "~\rest"); any other path
// unchanged.
std::filesystem::path expandHome(const std::string& path);

} // namespace xdg
