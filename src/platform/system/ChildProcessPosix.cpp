#include "platform/system/ChildProcess.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform
{

namespace
{

// The niceness of a program that runs only when nothing else wants the processor.
constexpr int kIdleNiceness = 19;
// The exit code of a child that could not run the program, as a shell gives it.
constexpr int kNotRun = 127;

class PosixChild : public ChildProcess
{
  public:
    explicit PosixChild(pid_t pid) : pid_(pid) {}

    std::optional<int> poll() override
    {
        if (exitCode_)
            return exitCode_;
        int status = 0;
        const pid_t ended = ::waitpid(pid_, &status, WNOHANG);
        if (ended == pid_)
            exitCode_ = WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
        // Reaped elsewhere (or never ours): nothing more will be learnt of it.
        else if (ended < 0 && errno != EINTR)
            exitCode_ = kNotRun;
        return exitCode_;
    }

  private:
    pid_t pid_;
    std::optional<int> exitCode_;
};

// In the forked child, where only calls that are safe between fork and exec may be made: the streams, the
// priority, then the program.
[[noreturn]] void runChild(char* const* argv, const char* logPath)
{
    const int nothing = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    const int log = logPath[0] ? ::open(logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    const int output = log >= 0 ? log : nothing;
    if (nothing >= 0)
        ::dup2(nothing, STDIN_FILENO);
    if (output >= 0) {
        ::dup2(output, STDOUT_FILENO);
        ::dup2(output, STDERR_FILENO);
    }
    // Set in the child itself, before any thread of the program exists, so that all of them inherit it.
    ::setpriority(PRIO_PROCESS, 0, kIdleNiceness);
    ::execv(argv[0], argv);
    ::_exit(kNotRun);
}

} // namespace

std::unique_ptr<ChildProcess> StartIdleProcess(const std::vector<std::string>& argv,
                                               const std::string& logPath, std::string* error)
{
    if (argv.empty()) {
        *error = "no program to start";
        return nullptr;
    }
    // Everything the child needs is made before the fork: it must not allocate.
    std::vector<std::string> words = argv;
    std::vector<char*> pointers;
    pointers.reserve(words.size() + 1);
    for (std::string& word : words)
        pointers.push_back(word.data());
    pointers.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
        *error = std::string("cannot start a process: ") + std::strerror(errno);
        return nullptr;
    }
    if (pid == 0)
        runChild(pointers.data(), logPath.c_str());
    return std::make_unique<PosixChild>(pid);
}

} // namespace platform
