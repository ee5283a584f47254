#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

// What a name on disk stands for, looked at without reading it. Paths are UTF-8.
namespace platform
{

struct FileStatus {
    enum class Type { file, folder, link, other };
    Type type = Type::other;
    std::int64_t size = 0;
    // The last change of the contents, in nanoseconds since the Unix epoch.
    std::int64_t modifiedNs = 0;
    // The same for every name of one file (a link, a second hard link, a folder reached twice) and different
    // for any two files: the device and the file's number on it.
    std::pair<std::uint64_t, std::uint64_t> identity;
};

// The file at path, its links followed (or, with followLinks false, a link as the link itself); nullopt when
// it cannot be looked at (missing, a dangling link, no permission).
std::optional<FileStatus> StatFile(std::string_view path, bool followLinks = true);
// The path to hand the system's and the C libraries' file calls: on Windows the extended-length form of its
// absolute path ("\\?\C:\..." or "\\?\UNC\server\..."), which reaches past 260 characters and names
// the file even where its name is one Windows keeps for a device (CON.mp3, aux.flac); on Linux the path
// itself.
std::string SystemPath(std::string_view path);
// The absolute path of what path leads to, every link resolved; empty when it cannot be resolved. Its
// separators are '/' on every system.
std::string CanonicalPath(std::string_view path);

} // namespace platform
