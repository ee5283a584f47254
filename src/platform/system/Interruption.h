#pragma once

// A long command-line job (a video export) that stops cleanly when it is interrupted, and tells its
// progress only to a person watching.
namespace platform
{

// From now on SIGINT and SIGTERM (Ctrl+C, a kill, the session ending) no longer end the process at once:
// they are remembered, for the job to stop at its next step, tidy up and exit.
void CatchInterruption();
// Whether SIGINT or SIGTERM came since CatchInterruption.
bool Interrupted();
// Whether standard error is a terminal (a person watching), not a file or a pipe.
bool StandardErrorIsTerminal();

} // namespace platform
