#include "library/SongKey.h"

#include <sys/stat.h>

std::optional<SongKey> SongKey::of(const std::string& path)
{
    struct stat status = {};
    if (::stat(path.c_str(), &status) != 0)
        return std::nullopt;
    constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
    return SongKey{path, static_cast<std::int64_t>(status.st_size),
                   static_cast<std::int64_t>(status.st_mtim.tv_sec) * kNanosecondsPerSecond +
                       status.st_mtim.tv_nsec};
}
