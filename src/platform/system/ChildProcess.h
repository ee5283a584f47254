#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

// Programs started beside the game, at the lowest priority, so that the game goes on at full speed.
namespace platform
{

// A program started beside the game; it goes on running when this object (or the game) ends.
class ChildProcess
{
  public:
    virtual ~ChildProcess() = default;
    // Nothing while the program runs; its exit code once it has ended (128 plus the signal's number for one
    // ended by a signal, 127 for one that could not be run). Never waits.
    virtual std::optional<int> poll() = 0;
};

// Starts argv[0] (a path, never looked up in PATH or run through a shell) with argv as its arguments, at
// idle priority, its standard input empty and its standard output and error appended to logPath (to nothing
// when logPath is empty or cannot be opened). Null with the reason in *error when it cannot be started.
std::unique_ptr<ChildProcess> StartIdleProcess(const std::vector<std::string>& argv,
                                               const std::string& logPath, std::string* error);

} // namespace platform
