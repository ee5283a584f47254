#pragma once

#include "library/SongFacts.h"
#include "library/SongScanner.h"

// Reading a song's facts at once, on the calling thread, for a command that must answer before it exits.
class SongProbe
{
  public:
    // Whether the song decodes, its length, rate and channels as decoded, and its format as its name says.
    // Loudness, peak and the band firings are left unknown (0 and empty).
    static SongFacts read(const ScannedSong& song);
    // The reason shown for a song that does not decode.
    static const char* const kUndecodable;
};
