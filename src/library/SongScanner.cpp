#include "library/SongScanner.h"

#include "library/NaturalOrder.h"
#include "library/SongFileName.h"
#include "platform/system/Files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

namespace
{

using Identity = std::pair<dev_t, ino_t>;

struct Entry {
    // UTF-8 for showing, and the bytes on disk for opening.
    std::string shown;
    std::string native;
};

struct FreeDeleter {
    void operator()(char* text) const { std::free(text); }
};

// The path with every link resolved; empty when it cannot be resolved (dangling link, no permission).
std::string canonical(const std::string& path)
{
    std::unique_ptr<char, FreeDeleter> resolved{realpath(path.c_str(), nullptr)};
    return resolved ? std::string(resolved.get()) : std::string{};
}

bool isInside(const std::string& path, const std::string& root)
{
    return path == root || (path.starts_with(root) && (root == "/" || path[root.size()] == '/'));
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
        struct stat info {
        };
        const std::string resolved = canonical(folder);
        if (resolved.empty() || stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            !folders.insert({info.st_dev, info.st_ino}).second)
            return;
        rootPath = resolved;
        read(folder, 0);
        for (std::size_t i = 0; i < links.size(); ++i) {
            const Link link = links[i];
            struct stat target {
            };
            if (isInside(canonical(link.path), rootPath) && stat(link.path.c_str(), &target) == 0)
                visit(link.path, link.shown, link.depth, target);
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
            const std::string path = folder + "/" + entry.native;
            struct stat info {
            };
            if (lstat(path.c_str(), &info) != 0)
                continue;
            if (S_ISLNK(info.st_mode))
                links.push_back({path, entry.shown, depth});
            else
                visit(path, entry.shown, depth, info);
        }
    }

    // info: what the path leads to, links followed.
    void visit(const std::string& path, const std::string& shown, int depth, const struct stat& info)
    {
        if (S_ISDIR(info.st_mode)) {
            if (depth < SongScanner::kMaxDepth && folders.insert({info.st_dev, info.st_ino}).second)
                read(path, depth + 1);
        } else if (S_ISREG(info.st_mode)) {
            addFile(shown, path, info);
        }
    }

    void addFile(const std::string& shown, const std::string& path, const struct stat& info)
    {
        auto name = SongFileName::parse(shown);
        if (!name || !files.insert({info.st_dev, info.st_ino}).second)
            return;
        result.songs.push_back(
            {std::move(name->shownName), path, static_cast<std::int64_t>(info.st_size),
             static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec});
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
