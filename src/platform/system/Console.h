#pragma once

// Where the command-line verbs' output goes.
namespace platform
{

// A Windows game is a window program and starts without a console of its own, so text it prints from a
// command prompt would go nowhere: when started from a console, standard output and standard error that
// were not redirected are joined to that console. Linux programs always have the terminal they ran
// from, so there it does nothing.
void UseParentConsole();

} // namespace platform
