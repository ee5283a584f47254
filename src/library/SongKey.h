#pragma once

#include <cstdint>
#include <optional>
#include <string>

// One version of a song file: its path with the size and modification time it had when read. Facts
// cached under a key hold only while the file still has that size and time.
struct SongKey {
    std::string path;
    std::int64_t size = 0;
    // Modification time in nanoseconds since the Unix epoch.
    std::int64_t mtimeNs = 0;

    // The key of the file at `path` as it is now; nullopt when it cannot be looked at (missing, no
    // permission). Links are followed: the key is the target's.
    static std::optional<SongKey> of(const std::string& path);

    bool operator==(const SongKey&) const = default;
};
