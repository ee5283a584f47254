#include "settings/XdgFolders.h"

#include <cstdlib>
#include <string>

namespace xdg
{

namespace
{

std::filesystem::path home()
{
    const char* value = std::getenv("HOME");
    return value && *value ? value : ".";
}

// A relative value is ignored, as the base directory rules say: it would depend on the working folder.
std::filesystem::path gameFolder(const char* variable, const std::filesystem::path& fallback)
{
    const char* value = std::getenv(variable);
    const bool usable = value && *value && std::filesystem::path(value).is_absolute();
    return (usable ? std::filesystem::path(value) : home() / fallback) / "ferionda";
}

} // namespace

std::filesystem::path dataFolder()
{
    return gameFolder("XDG_DATA_HOME", ".local/share");
}

std::filesystem::path configFolder()
{
    return gameFolder("XDG_CONFIG_HOME", ".config");
}

std::filesystem::path cacheFolder()
{
    return gameFolder("XDG_CACHE_HOME", ".cache");
}

std::filesystem::path expandHome(const std::string& path)
{
    if (path == "~")
        return home();
    if (path.starts_with("~/"))
        return home() / path.substr(2);
    return path;
}

} // namespace xdg
