#pragma once

// What the system needs before the game's main does anything else.
namespace platform
{

// Call first in main. On Windows: SDL is told that this main is its entry point (its own WinMain is not
// linked in); the game, a window program that starts without a console of its own, joins the console it
// was started from for the standard streams not redirected elsewhere (in UTF-8 while it runs), so that the
// command-line verbs print into that prompt; and standard output and error are written byte for byte, so
// that a line ends in '\n' there as on Linux: the listings (--list-songs, --records) are read by programs,
// which then get the same bytes from either system. Nothing on Linux.
void StartProgram();

} // namespace platform
