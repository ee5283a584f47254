#pragma once

#include <string_view>

// The on-screen debug log.
namespace platform
{

// Appends formatted text to the on-screen log, shown over every frame from the next ScreenFlip on.
int printfDx(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The on-screen log as it stands (for tests).
std::string_view DebugLogText();

} // namespace platform
