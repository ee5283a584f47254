#pragma once

#include "platform/system/Runtime.h"
#include "platform/videofile/VideoFile.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>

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
    // --export-video REPLAY OUT: the replay's play as the video file OUT, then exit.
    struct {
        std::string replay;
        std::string output;
        platform::VideoFormat format;
        // --video-size or --video-quality given.
        bool formatChosen = false;
    } exportVideo;
};

// An option of the command line: what it is called, what its value is called, what it is for and what it
// does. Parsing, the rule of which options take a value and the --help text all come from the one table of
// them, so that they cannot disagree.
struct CommandLineOption {
    // "--seed"; "-h" for the short form.
    std::string_view name;
    // How --help names the value ("N", "FILE"; "REPLAY OUT" for two values, the words apart); empty for
    // an option that takes none.
    std::string_view argument;
    // The --help lines, separated by '\n'; empty for an option --help does not list.
    std::string_view help;
    // Takes the value (empty for an option that takes none; the values joined by '\0' for one that takes
    // more) into the command line; the reason it is refused, or empty when it is taken.
    std::string (*action)(CommandLine& commandLine, const std::string& value);

    bool takesValue() const { return !argument.empty(); }
    // How many arguments follow the option: one more than the blanks in argument's name.
    int valueCount() const;
};

// Every option, in the order --help lists them.
std::span<const CommandLineOption> commandLineOptions();

// Parses the arguments after the program name; nullopt for a bad option, with the reason in *error.
// Reads the input script file named by --input and checks its lines.
std::optional<CommandLine> parseCommandLine(int argc, const char* const* argv, std::string* error);

// The --help text.
std::string usageText();
