#pragma once

#include <string>

#include "library/SongFacts.h"

// Reads a song file once, whole, and tells what it holds (see SongFacts). Runs for about a second on a
// five-minute song and holds its decoded samples (some 50 MB) meanwhile, so it belongs on a worker
// thread (see AnalysisWorker); it touches no game state and several may run at once.
class SongAnalysis
{
  public:
    // The facts of the file at `path` (absolute, or relative to the game folder). Never fails: a file
    // that cannot be read gives readable false and a short reason in the game's language.
    static SongFacts analyse(const std::string& path);
    // The reason given for a file that is there but does not decode as a song.
    static const char* const kUndecodable;
};
