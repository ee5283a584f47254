/*
 * Runs the game with CreateProcessW and collects its output through a pipe on a second thread,
 * while the calling thread waits for the process with a time limit. The reader ends once no
 * process holds the writing end, so the parent gives up its own copy first and joins the thread
 * only after the child has ended.
 */
#include "support/GameProcess.h"

#include "platform/system/Utf8Path.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <filesystem>
#include <thread>

namespace testsupport
{

namespace
{

struct HandleCloser {
    void operator()(HANDLE handle) const
    {
        if (handle && handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
    }
};
using Handle = std::unique_ptr<void, HandleCloser>;

} // namespace

GameRun runGame(const std::vector<std::string>& arguments, const std::string& workingFolder,
                int timeLimitSeconds)
{
    GameRun run;
    // One pipe for both standard output and standard error; only its writing end goes to the child.
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    if (!::CreatePipe(&readEnd, &writeEnd, &inherited, 0))
        return run;
    // From here these own both ends, so the early return after a failed start closes them as well.
    Handle reading(readEnd);
    Handle writing(writeEnd);
    ::SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);

    const std::filesystem::path program = std::filesystem::absolute("ferionda.exe");
    std::vector<std::string> words{platform::Utf8FromPath(program)};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // CreateProcessW may modify the command line in place, so it needs a writable buffer.
    std::wstring commandLine = platform::PathFromUtf8(windowsCommandLine(words)).wstring();
    const std::filesystem::path folder = platform::PathFromUtf8(workingFolder);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                          workingFolder.empty() ? nullptr : folder.c_str(), &startup, &process))
        return run;
    Handle child(process.hProcess);
    ::CloseHandle(process.hThread);
    // Closed here, so that reading ends when the child's copy goes with it.
    writing.reset();

    // Read alongside the wait, because a child that fills the pipe blocks until someone empties it
    // and would otherwise run into the time limit.
    std::thread reader([&] {
        char buffer[4096];
        DWORD count = 0;
        while (::ReadFile(readEnd, buffer, sizeof buffer, &count, nullptr) && count > 0)
            run.output.append(buffer, count);
    });
    const bool timedOut =
        ::WaitForSingleObject(process.hProcess, static_cast<DWORD>(timeLimitSeconds) * 1000) != WAIT_OBJECT_0;
    if (timedOut) {
        ::TerminateProcess(process.hProcess, 1);
        ::WaitForSingleObject(process.hProcess, INFINITE);
    }
    // Only the reader touches run.output until this join, so no lock is needed.
    reader.join();
    DWORD exitCode = 0;
    // A stopped child reports -1 and not the 1 passed to TerminateProcess.
    run.exitCode =
        !timedOut && ::GetExitCodeProcess(process.hProcess, &exitCode) ? static_cast<int>(exitCode) : -1;
    return run;
}

} // namespace testsupport
