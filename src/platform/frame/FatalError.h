#pragma once

// Shows "異常が発生しました。" with the message, location and line on screen until the window is closed
// (headless: for one presented frame) and writes the same lines to standard error, shuts the platform down
// and ends the process with exit code 99.
[[noreturn]] void fatalError(const char* message, const char* location, int line);

// The exit code of a fatal error.
constexpr int kFatalExitCode = 99;
