/*
 * Runs the game as a forked child whose two output streams share one pipe. The parent reads until
 * the pipe ends or the deadline passes, kills a late child, and then reaps it for its exit code.
 */
#include "support/GameProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/system/Utf8Path.h"

#include <chrono>
#include <filesystem>

namespace testsupport
{

GameRun runGame(const std::vector<std::string>& arguments, const std::string& workingFolder,
                int timeLimitSeconds)
{
    GameRun run;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return run;
    std::vector<char*> argv;
    // Made absolute before the fork, since the child may change directory before execv.
    std::string program = platform::Utf8FromPath(std::filesystem::absolute("ferionda"));
    argv.push_back(program.data());
    // execv wants writable strings; argv points into these copies, so they must not change before
    // the call.
    std::vector<std::string> copies = arguments;
    for (auto& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        // _exit skips the exit handlers and stream buffers inherited from the parent. A caller
        // sees 126 for a folder that can't be entered and 127 for a failed start.
        if (!workingFolder.empty() && chdir(workingFolder.c_str()) != 0)
            _exit(126);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // While the parent held this end, read would never report the end of the output.
    close(pipeEnds[1]);
    if (child < 0) {
        close(pipeEnds[0]);
        return run;
    }

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeLimitSeconds);
    bool timedOut = false;
    while (true) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                          std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd readable{pipeEnds[0], POLLIN, 0};
        // A timeout or an interrupting signal leads back to the deadline check, so neither extends
        // the limit.
        if (poll(&readable, 1, static_cast<int>(left.count())) <= 0)
            continue;
        char buffer[4096];
        ssize_t count = read(pipeEnds[0], buffer, sizeof buffer);
        if (count <= 0)
            break;
        run.output.append(buffer, static_cast<std::size_t>(count));
    }
    close(pipeEnds[0]);
    if (timedOut)
        kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    run.exitCode = !timedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace testsupport
