/*
 * Starts a program on Windows with a command line assembled from separate arguments, and reports
 * on it through its process handle. Each argument is quoted and joined into one string, the
 * standard streams are opened as inheritable handles, and the process is created with them. The
 * returned object then owns the process handle and answers polls from it.
 */
#include "platform/system/ChildProcess.h"

#include "platform/system/Utf8Path.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace platform
{

namespace
{

class WindowsChild : public ChildProcess
{
  public:
    explicit WindowsChild(HANDLE process) : process_(process) {}
    ~WindowsChild() override { ::CloseHandle(process_); }
    WindowsChild(const WindowsChild&) = delete;
    WindowsChild& operator=(const WindowsChild&) = delete;

    std::optional<int> poll() override
    {
        DWORD code = 0;
        // The zero timeout makes the wait return at once. It comes first because the exit code of
        // a running process reads as 259, which a program may also return itself.
        if (::WaitForSingleObject(process_, 0) != WAIT_OBJECT_0 || !::GetExitCodeProcess(process_, &code))
            return std::nullopt;
        return static_cast<int>(code);
    }

  private:
    HANDLE process_;
};

// One argument as the C runtime's parser reads it back: quoted, its quotes escaped, and the backslashes
// before a quote (or before the closing quote) doubled.
std::wstring quoted(const std::wstring& argument)
{
    std::wstring text = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // A quote after one backslash gets 1 * 2 + 1 = 3 backslashes: two stand for the backslash,
        // the third escapes the quote. Before any other character backslashes are literal and keep
        // their number.
        text.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        text += c;
    }
    text.append(backslashes * 2, L'\\');
    return text + L"\"";
}

} // namespace

std::unique_ptr<ChildProcess> StartIdleProcess(const std::vector<std::string>& argv,
                                               const std::string& logPath, std::string* error)
{
    if (argv.empty()) {
        *error = "no program to start";
        return nullptr;
    }
    std::wstring commandLine;
    for (const std::string& argument : argv)
        commandLine += (commandLine.empty() ? L"" : L" ") + quoted(PathFromUtf8(argument).wstring());
    // TRUE makes the handles opened with it inheritable; without that the new process could not
    // use them as its streams.
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE nothing =
        ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                      OPEN_EXISTING, 0, nullptr);
    HANDLE log = INVALID_HANDLE_VALUE;
    if (!logPath.empty())
        log =
            ::CreateFileW(PathFromUtf8(logPath).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                          &inherited, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nothing;
    startup.hStdOutput = log != INVALID_HANDLE_VALUE ? log : nothing;
    startup.hStdError = startup.hStdOutput;
    PROCESS_INFORMATION started{};
    // Given separately from the command line, the program's path is taken as it stands, with no
    // search and no splitting at spaces.
    const std::wstring program = PathFromUtf8(argv[0]).wstring();
    const BOOL made =
        ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                         IDLE_PRIORITY_CLASS | CREATE_NO_WINDOW, nullptr, nullptr, &startup, &started);
    // The new process holds its own inherited copies, so closing these does not cut its streams.
    if (nothing != INVALID_HANDLE_VALUE)
        ::CloseHandle(nothing);
    if (log != INVALID_HANDLE_VALUE)
        ::CloseHandle(log);
    if (!made) {
        *error = "cannot start \"" + argv[0] + "\" (error " + std::to_string(::GetLastError()) + ")";
        return nullptr;
    }
    ::CloseHandle(started.hThread);
    return std::make_unique<WindowsChild>(started.hProcess);
}

} // namespace platform
