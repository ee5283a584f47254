#pragma once

#include <string>

#include "library/SongFacts.h"
#include "library/SongScanner.h"

// --list-songs: the song library printed as the wheel numbers it, one tab-separated line per song.
class ListSongs
{
  public:
    // Prints every song and answers the exit code (0).
    static int run();
    // "number, name, format, seconds, path" for a readable song; for an unreadable one "unreadable" in
    // place of the seconds and the reason after the path; for a damaged one (see SongDamage) the seconds
    // that decode, then "damaged" and the reason after the path. Tabs and line breaks in names and paths
    // are printed as spaces so that each song stays one line of five, six or seven fields.
    static std::string line(int number, const ScannedSong& song, const SongFacts& facts);
};
