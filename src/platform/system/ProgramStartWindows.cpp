#include "platform/system/ProgramStart.h"

#include <SDL.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace platform
{

void StartProgram()
{
    ::SDL_SetMainReady();
    // Text mode would turn each '\n' into "\r\n".
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

} // namespace platform
