#include "settings/XdgFolders.h"

#include "platform/system/Utf8Path.h"

#include <sstream>
#include <string_view>

namespace xdg
{

namespace
{

// The value of user-dirs.dirs's XDG_VIDEOS_DIR line, with $HOME expanded; empty when there is none or it
// is relative.
std::filesystem::path videosLine(const std::string& userDirs, const std::filesystem::path& home)
{
    constexpr std::string_view kKey = "XDG_VIDEOS_DIR=";
    constexpr std::string_view kHome = "$HOME";
    std::istringstream lines(userDirs);
    std::string line;
    std::filesystem::path found;
    while (std::getline(lines, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, kKey.size(), kKey) != 0)
            continue;
        std::string value = line.substr(start + kKey.size());
        while (!value.empty() && (value.back() == '\r' || value.back() == ' ' || value.back() == '\t'))
            value.pop_back();
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        std::filesystem::path path;
        if (value == kHome)
            path = home;
        else if (value.starts_with(std::string(kHome) + "/"))
            path = home / platform::PathFromUtf8(value.substr(kHome.size() + 1));
        else
            path = platform::PathFromUtf8(value);
        // The last line for the key wins, as the shell that sources the file would have it.
        found = path.is_absolute() ? path : std::filesystem::path{};
    }
    return found;
}

} // namespace

std::filesystem::path videosFolderFrom(const char* variable, const std::string& userDirs,
                                       const std::filesystem::path& home)
{
    if (variable && *variable && std::filesystem::path(variable).is_absolute())
        return variable;
    const std::filesystem::path line = videosLine(userDirs, home);
    return line.empty() ? home / "Videos" : line;
}

} // namespace xdg
