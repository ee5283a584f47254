#include "platform/system/ProgramStart.h"

#include <SDL.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>

namespace platform
{

namespace
{

// A stream goes to the console unless it already leads somewhere: a file or pipe it was redirected to.
bool leadsNowhere(DWORD stream)
{
    const HANDLE handle = ::GetStdHandle(stream);
    return handle == nullptr || handle == INVALID_HANDLE_VALUE || ::GetFileType(handle) == FILE_TYPE_UNKNOWN;
}

// The console's own code page, given back at exit: the console outlives the game.
UINT consoleCodePage = 0;

void restoreCodePage()
{
    ::SetConsoleOutputCP(consoleCodePage);
}

void useParentConsole()
{
    const bool output = leadsNowhere(STD_OUTPUT_HANDLE);
    const bool errors = leadsNowhere(STD_ERROR_HANDLE);
    if ((!output && !errors) || !::AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    consoleCodePage = ::GetConsoleOutputCP();
    if (consoleCodePage != CP_UTF8 && ::SetConsoleOutputCP(CP_UTF8))
        std::atexit(restoreCodePage);
    if (output && std::freopen("CONOUT$", "w", stdout))
        std::setvbuf(stdout, nullptr, _IOLBF, BUFSIZ);
    if (errors && std::freopen("CONOUT$", "w", stderr))
        std::setvbuf(stderr, nullptr, _IONBF, 0);
}

} // namespace

void StartProgram()
{
    ::SDL_SetMainReady();
    useParentConsole();
    // Text mode would turn each '\n' into "\r\n".
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

} // namespace platform
