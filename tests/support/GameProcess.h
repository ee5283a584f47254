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

// The command line a Windows program splits back into exactly these words (the program's own name first),
// by the rules of the C runtime's splitting: a word with a blank, a tab or a quote, or an empty one, is
// quoted, a quote in it escaped, and the backslashes before a quote doubled.
std::string windowsCommandLine(const std::vector<std::string>& words);

} // namespace testsupport
