#include "library/SongWatcher.h"

#include "platform/system/FileStatus.h"
#include "platform/system/Utf8Path.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>

namespace
{

// What a change notification fires on: a name added, removed or renamed, and a file rewritten.
constexpr DWORD kChanges = FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME |
                           FILE_NOTIFY_CHANGE_LAST_WRITE | FILE_NOTIFY_CHANGE_SIZE |
                           FILE_NOTIFY_CHANGE_ATTRIBUTES;
// One wait takes at most MAXIMUM_WAIT_OBJECTS handles, the first of them the stop event.
constexpr std::size_t kFoldersPerThread = MAXIMUM_WAIT_OBJECTS - 1;

} // namespace

// Waiting on a notification costs a round trip to the system (under Wine, to its server) even when nothing
// changed, which for every folder in every frame would cost more than the frame: threads wait instead, and
// the frame only reads the flag they set.
struct SongWatcher::Waiters {
    std::atomic<bool> changed{false};
    HANDLE stop = nullptr;
    std::vector<HANDLE> notifications;
    std::vector<std::thread> threads;

    ~Waiters()
    {
        ::SetEvent(stop);
        for (std::thread& thread : threads)
            thread.join();
        for (HANDLE notification : notifications)
            ::FindCloseChangeNotification(notification);
        ::CloseHandle(stop);
    }

    // Waits on notifications[first, first + count) until stopped; each one that fires is set waiting again.
    void wait(std::size_t first, std::size_t count)
    {
        std::vector<HANDLE> handles{stop};
        handles.insert(handles.end(), notifications.begin() + static_cast<std::ptrdiff_t>(first),
                       notifications.begin() + static_cast<std::ptrdiff_t>(first + count));
        for (;;) {
            const DWORD woken =
                ::WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, INFINITE);
            const DWORD index = woken - WAIT_OBJECT_0;
            if (index == 0 || index >= handles.size())
                return;
            changed = true;
            ::FindNextChangeNotification(handles[index]);
        }
    }
};

SongWatcher::SongWatcher() = default;

SongWatcher::~SongWatcher() = default;

void SongWatcher::watch(const std::vector<std::string>& folders)
{
    // New waiters drop the old notifications and whatever they had seen at once.
    waiters_.reset();
    auto waiters = std::make_unique<Waiters>();
    waiters->stop = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!waiters->stop)
        return;
    for (const std::string& folder : folders) {
        // A folder that cannot be watched (gone since the scan) is only not watched, as on Linux.
        const HANDLE notification = ::FindFirstChangeNotificationW(
            platform::PathFromUtf8(platform::SystemPath(folder)).c_str(), FALSE, kChanges);
        if (notification != INVALID_HANDLE_VALUE)
            waiters->notifications.push_back(notification);
    }
    for (std::size_t first = 0; first < waiters->notifications.size(); first += kFoldersPerThread) {
        const std::size_t count = std::min(kFoldersPerThread, waiters->notifications.size() - first);
        try {
            waiters->threads.emplace_back([raw = waiters.get(), first, count] { raw->wait(first, count); });
        } catch (const std::system_error&) {
            std::fprintf(stderr,
                         "ferionda: too many song folders to watch (%zu); changes show when the song wheel "
                         "is opened again\n",
                         folders.size());
            return;
        }
    }
    waiters_ = std::move(waiters);
}

bool SongWatcher::watching() const
{
    return waiters_ != nullptr;
}

bool SongWatcher::changed()
{
    return waiters_ && waiters_->changed.exchange(false);
}
