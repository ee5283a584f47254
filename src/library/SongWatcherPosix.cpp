#include "library/SongWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace
{

// A file copied in is seen once it is closed, so a song is not read while only half of it is there.
constexpr std::uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                                  IN_DELETE_SELF | IN_MOVE_SELF | IN_ATTRIB;

} // namespace

SongWatcher::SongWatcher() = default;

SongWatcher::~SongWatcher()
{
    if (descriptor_ >= 0)
        close(descriptor_);
}

void SongWatcher::watch(const std::vector<std::string>& folders)
{
    // A fresh descriptor drops the old watches and any events still queued for them at once.
    if (descriptor_ >= 0)
        close(descriptor_);
    descriptor_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (descriptor_ < 0)
        return;
    for (const std::string& folder : folders) {
        if (inotify_add_watch(descriptor_, folder.c_str(), kEvents | IN_ONLYDIR) < 0 && errno == ENOSPC) {
            std::fprintf(stderr,
                         "ferionda: too many song folders to watch (%zu); changes show when the song wheel "
                         "is opened again\n",
                         folders.size());
            close(descriptor_);
            descriptor_ = -1;
            return;
        }
    }
}

bool SongWatcher::watching() const
{
    return descriptor_ >= 0;
}

bool SongWatcher::changed()
{
    if (descriptor_ < 0)
        return false;
    bool any = false;
    alignas(inotify_event) char buffer[4096];
    while (read(descriptor_, buffer, sizeof buffer) > 0)
        any = true;
    return any;
}
