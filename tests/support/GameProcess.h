#pragma once

#include <string>
#include <vector>

// Runs the real game program (ferionda in the game folder, the suites' working folder) and collects what it
// did.
namespace testsupport
{

struct GameRun {
    // The exit code; -1 when the program was killed by a signal or had to be stopped after the time limit.
    int exitCode = -1;
    // Standard output and standard error, interleaved.
    std::string output;
};

// Runs the program with the arguments and waits for it, at most timeLimitSeconds. An empty workingFolder
// runs it in the game folder; another folder makes the game find dat/ beside its executable instead.
GameRun runGame(const std::vector<std::string>& arguments, const std::string& workingFolder = {},
                int timeLimitSeconds = 120);

} // namespace testsupport
