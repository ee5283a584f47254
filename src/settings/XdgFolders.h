#pragma once

#include <filesystem>

// The player's folders by the XDG base directory rules: each variable when it holds an absolute path,
// otherwise its usual default under $HOME.
namespace xdg
{

// $XDG_DATA_HOME/ferionda (~/.local/share/ferionda): records, replays, the player's own PlayList.
std::filesystem::path dataFolder();
// $XDG_CONFIG_HOME/ferionda (~/.config/ferionda): the settings file.
std::filesystem::path configFolder();
// $XDG_CACHE_HOME/ferionda (~/.cache/ferionda): what can be rebuilt, such as the song cache.
std::filesystem::path cacheFolder();
// ~/rest for a path written "~/rest" (or "~" alone); any other path unchanged.
std::filesystem::path expandHome(const std::string& path);

} // namespace xdg
