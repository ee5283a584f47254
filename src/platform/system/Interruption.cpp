/*
 * SIGINT and SIGTERM set one flag for the whole process, which the running job polls. Nothing here
 * clears it, so one signal is remembered until exit.
 */
#include "platform/system/Interruption.h"

#include <atomic>
#include <csignal>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#define isatty _isatty
#else
#include <unistd.h>
#endif

namespace platform
{

namespace
{

std::atomic<bool> interrupted{false};
// A lock taken inside the handler could deadlock with the code it interrupted.
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

extern "C" void rememberInterruption(int)
{
    interrupted.store(true, std::memory_order_relaxed);
}

} // namespace

void CatchInterruption()
{
    std::signal(SIGINT, rememberInterruption);
    std::signal(SIGTERM, rememberInterruption);
}

bool Interrupted()
{
    return interrupted.load(std::memory_order_relaxed);
}

bool StandardErrorIsTerminal()
{
    return isatty(fileno(stderr)) != 0;
}

} // namespace platform
