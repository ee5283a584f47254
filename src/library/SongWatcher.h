#pragma once

#include <memory>
#include <string>
#include <vector>

// Tells, without blocking, whether anything was added, removed, renamed or rewritten in a set of folders
// (inotify; on Windows the folders' change notifications, waited on by background threads). Polling it
// costs at most one system call that finds nothing, so it can run every frame.
class SongWatcher
{
  public:
    SongWatcher();
    ~SongWatcher();
    SongWatcher(const SongWatcher&) = delete;
    SongWatcher& operator=(const SongWatcher&) = delete;

    // Watches exactly these folders from now on; changes seen before are forgotten.
    void watch(const std::vector<std::string>& folders);
    // True when a watched folder changed since the last call (or the kernel's queue overflowed).
    bool changed();
    // False when the system gave no watcher (inotify missing or its limits reached): changes are then
    // only seen by scanning again.
    bool watching() const;

  private:
#ifdef _WIN32
    struct Waiters;
    std::unique_ptr<Waiters> waiters_;
#else
    int descriptor_ = -1;
#endif
};
