#pragma once

#include "platform/system/Runtime.h"

#include <optional>
#include <string>

// What the game was asked for on its command line.
struct CommandLine {
    platform::RunOptions run;
    bool help = false;
    // A scene requested in the first frame, whatever its number (for tests of the fatal error path).
    std::optional<int> requestScene;
    // --record FILE: the first play's replay goes to FILE; --verify-replay FILE: check FILE and exit;
    // --replay FILE: show FILE's play (and record nothing).
    std::string recordPath;
    std::string verifyReplay;
    // --list-songs: print the song library and exit.
    bool listSongs = false;
    // --records: print the records of every song played and exit.
    bool records = false;
    std::string watchReplay;
};

// Parses the arguments after the program name; nullopt for a bad option, with the reason in *error.
// Reads the input script file named by --input and checks its lines.
std::optional<CommandLine> parseCommandLine(int argc, const char* const* argv, std::string* error);

// The --help text.
std::string usageText();
