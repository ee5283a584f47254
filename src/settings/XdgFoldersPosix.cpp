#include "settings/XdgFolders.h"

#include "platform/system/Utf8Path.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace xdg
{

namespace
{

// $HOME, or the account's home folder when HOME is unset or relative (a service or a cron job); never the
// working folder, which the game must not write into.
std::filesystem::path home()
{
    const char* value = std::getenv("HOME");
    if (value && *value && std::filesystem::path(value).is_absolute())
        return value;
    passwd entry{};
    passwd* found = nullptr;
    std::vector<char> buffer(16384);
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        std::filesystem::path(found->pw_dir).is_absolute())
        return found->pw_dir;
    return "/nonexistent";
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

std::filesystem::path videosFolder()
{
    std::ifstream file(configFolder().parent_path() / "user-dirs.dirs");
    std::ostringstream text;
    text << file.rdbuf();
    return videosFolderFrom(std::getenv("XDG_VIDEOS_DIR"), text.str(), home()) / "ferionda";
}

std::filesystem::path expandHome(const std::string& path)
{
    if (path == "~")
        return home();
    if (path.starts_with("~/"))
        return home() / platform::PathFromUtf8(path.substr(2));
    return platform::PathFromUtf8(path);
}

} // namespace xdg
