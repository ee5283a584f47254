/*
 * Turns a file's current status into a key, or nothing when the status fails.
 */
#include "library/SongKey.h"

#include "platform/system/FileStatus.h"

std::optional<SongKey> SongKey::of(const std::string& path)
{
    const auto status = platform::StatFile(path);
    if (!status)
        return std::nullopt;
    return SongKey{path, status->size, status->modifiedNs};
}
