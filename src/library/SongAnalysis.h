#pragma once

#include <optional>
#include <stop_token>
#include <string>

#include "library/SongFacts.h"

// Reads a song file once, whole, and tells what it holds (see SongFacts). Runs for about a second on a
// five-minute song and holds its decoded samples (some 50 MB) meanwhile, so it belongs on a worker
// thread (see AnalysisWorker); it touches no game state and several may run at once.
class SongAnalysis
{
  public:
    // The facts of the file at `path` (absolute, or relative to the game folder). Never fails: a file
    // that cannot be read, or whose reading fails in any way, gives readable false and a short reason in
    // the game's language.
    static SongFacts analyse(const std::string& path);
    // The same, let go within a few milliseconds of work once `stop` is requested: then nothing, since
    // facts of part of a song are no song's.
    static std::optional<SongFacts> analyse(const std::string& path, const std::stop_token& stop);
    // The reason given for a file that is there but does not decode as a song.
    static const char* const kUndecodable;
};
