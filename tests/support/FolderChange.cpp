/*
 * Repeats a caller's check until it succeeds, with retries only on Windows.
 */
#include "support/FolderChange.h"

#include <chrono>
#include <thread>

namespace testsupport
{

bool seenAfterFolderChange(const std::function<bool()>& look)
{
    bool seen = look();
#ifdef _WIN32
    // 200 sleeps of 10 ms make the two seconds; the time look itself takes comes on top.
    for (int waited = 0; waited < 200 && !seen; ++waited) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        seen = look();
    }
#endif
    return seen;
}

} // namespace testsupport
