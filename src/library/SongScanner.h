#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One song file found in the song folders.
struct ScannedSong {
    // The plate's name (UTF-8), see SongFileName.
    std::string name;
    // The path it is opened by: its folder as given, then the names on disk below it.
    std::string path;
    // Size and modification time when scanned: facts learnt about the file hold while these stay.
    std::int64_t size = 0;
    std::int64_t mtimeNs = 0;
};

// Lists the song files under folders, read in the order given. Subfolders are read down to kMaxDepth
// levels below each folder. A symbolic link is followed only while it stays inside the folder it was
// found in, and a folder or file reached a second time (same device and inode, by a link, a bind mount or
// a folder given twice) is skipped, so loops end and every file is listed once, under the path by which
// it was first reached. Folders that cannot be read are skipped, and one the game may not enter is named on
// standard error, once in a run. Nothing is written anywhere.
class SongScanner
{
  public:
    static constexpr int kMaxDepth = 8;

    struct Result {
        // Sorted as the wheel numbers them: by name in natural order, then by path.
        std::vector<ScannedSong> songs;
        // Every folder read, to be watched for changes.
        std::vector<std::string> folders;
    };

    static Result scan(const std::vector<std::string>& folders);
};
