#pragma once

#include <functional>

namespace testsupport
{

// Takes look (what the game does in a frame, then whether it shows the change to the song folders made
// just before) until it answers true, and answers its last answer. On Linux once: inotify holds the change
// by the time the call that made it returns. On Windows for up to two seconds: the folder's notification
// wakes the watcher's thread a moment later (under Wine once its server has read the change).
bool seenAfterFolderChange(const std::function<bool()>& look);

} // namespace testsupport
