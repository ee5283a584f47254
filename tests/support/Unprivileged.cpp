#include "support/Unprivileged.h"

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace testsupport
{

#ifdef _WIN32

// No process can be split off to run a function, and no account is above the permissions to step down from.
int runUnprivileged(const std::function<int()>&)
{
    return -1;
}

#else

namespace
{

constexpr uid_t kNobody = 65534;

} // namespace

int runUnprivileged(const std::function<int()>& body)
{
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            ::_exit(255);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return -1;
    return WEXITSTATUS(status);
}

#endif

} // namespace testsupport
