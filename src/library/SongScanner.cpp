#include "library/SongScanner.h"

#include "library/NaturalOrder.h"
#include "library/SongFileName.h"
#include "platform/system/FileStatus.h"
#include "platform/system/Files.h"
#include "platform/system/Utf8Path.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <set>
#include <utility>

namespace
{

using Identity = std::pair<std::uint64_t, std::uint64_t>;
using Type = platform::FileStatus::Type;

struct Entry {
    // UTF-8 for showing, and the bytes on disk for opening.
    std::string shown;
    std::string native;
};

// Both canonical: a root that ends in '/' is the top of a file system ("/", "C:/").
bool isInside(const std::string& path, const std::string& root)
{
    return path == root || (path.starts_with(root) && (root.ends_with('/') || path[root.size()] == '/'));
}

// Names a folder the game may not enter on standard error, once in a run: the library rescans every few
// seconds, and a silent skip would leave the player wondering where the songs went.
void tellIfNotPermitted(const std::string& folder)
{
    if (::access(folder.c_str(), R_OK | X_OK) == 0 || (errno != EACCES && errno != EPERM))
        return;
    static std::mutex mutex;
    static std::set<std::string> told;
    std::lock_guard lock(mutex);
    if (told.insert(folder).second)
        std::fprintf(stderr, "ferionda: %s: no permission to read this folder; its songs are skipped\n",
                     folder.c_str());
}

// The folder's entries sorted by their bytes on disk, so the scan reaches files in the same order
// whatever order the filesystem lists them in.
std::vector<Entry> entriesOf(const std::string& folder)
{
    std::vector<Entry> entries;
    platform::FindData data;
    const int find = platform::FindFirstFileA(folder + "/*", &data);
    if (find == -1) {
        tellIfNotPermitted(folder);
        return entries;
    }
    do {
        entries.push_back({data.fileName, data.nativeName});
    } while (platform::FindNextFileA(find, &data));
    platform::FindClose(find);
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.native < b.native; });
    return entries;
}

class Walk
{
  public:
    explicit Walk(SongScanner::Result& found) : result(found) {}

    // Reads the folder's own tree first and the links found in it after, so that a file or folder reached
    // both by its own path and through a link is listed under its own path.
    void root(const std::string& folder)
    {
        const std::string resolved = platform::CanonicalPath(folder);
        const auto info = platform::StatFile(folder);
        if (resolved.empty() || !info || info->type != Type::folder || !folders.insert(info->identity).second)
            return;
        rootPath = resolved;
        read(folder, 0);
        // A link to a folder is followed only inside the root, where no loop can take the walk away; a link
        // to a file cannot loop, so it counts wherever the file is (still once, by the file's identity).
        for (std::size_t i = 0; i < links.size(); ++i) {
            const Link link = links[i];
            const auto target = platform::StatFile(link.path);
            if (target &&
                (target->type == Type::file || isInside(platform::CanonicalPath(link.path), rootPath)))
                visit(link.path, link.shown, link.depth, *target);
        }
        links.clear();
    }

  private:
    struct Link {
        std::string path;
        std::string shown;
        int depth;
    };

    void read(const std::string& folder, int depth)
    {
        result.folders.push_back(folder);
        for (const Entry& entry : entriesOf(folder)) {
            const std::string path = platform::JoinPath(folder, entry.native);
            const auto info = platform::StatFile(path, false);
            if (!info)
                continue;
            if (info->type == Type::link)
                links.push_back({path, entry.shown, depth});
            else
                visit(path, entry.shown, depth, *info);
        }
    }

    // info: what the path leads to, links followed.
    void visit(const std::string& path, const std::string& shown, int depth, const platform::FileStatus& info)
    {
        if (info.type == Type::folder) {
            if (depth < SongScanner::kMaxDepth && folders.insert(info.identity).second)
                read(path, depth + 1);
        } else if (info.type == Type::file) {
            addFile(shown, path, info);
        }
    }

    void addFile(const std::string& shown, const std::string& path, const platform::FileStatus& info)
    {
        auto name = SongFileName::parse(shown);
        if (!name || !files.insert(info.identity).second)
            return;
        result.songs.push_back({std::move(name->shownName), path, info.size, info.modifiedNs});
    }

    SongScanner::Result& result;
    std::string rootPath;
    std::set<Identity> folders;
    std::set<Identity> files;
    // Links met while reading the current folder's tree, followed once it is read.
    std::vector<Link> links;
};

} // namespace

SongScanner::Result SongScanner::scan(const std::vector<std::string>& folders)
{
    Result result;
    Walk walk(result);
    for (const std::string& folder : folders)
        walk.root(folder);
    std::stable_sort(result.songs.begin(), result.songs.end(),
                     [](const ScannedSong& a, const ScannedSong& b) {
                         const int order = naturalOrder::compare(a.name, b.name);
                         return order != 0 ? order < 0 : a.path < b.path;
                     });
    return result;
}
