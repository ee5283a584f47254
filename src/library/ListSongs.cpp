#include "library/ListSongs.h"

#include "library/SongFolders.h"
#include "library/SongLibrary.h"
#include "library/SongProbe.h"

#include <cstdio>

namespace
{

std::string field(std::string text)
{
    for (char& c : text) {
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    }
    return text;
}

// The facts the library knows, or else read now: the listing must be complete before the program exits.
SongFacts factsOf(const SongLibrary& library, const ScannedSong& song)
{
    const SongFacts* known = library.facts(song.path);
    return known ? *known : SongProbe::read(song);
}

} // namespace

std::string ListSongs::line(int number, const ScannedSong& song, const SongFacts& facts)
{
    std::string length = "unreadable";
    if (facts.readable) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.3f",
                      facts.sampleRate > 0 ? static_cast<double>(facts.frames) / facts.sampleRate : 0.0);
        length = seconds;
    }
    std::string text = std::to_string(number) + "\t" + field(song.name) + "\t" + facts.format + "\t" +
                       length + "\t" + field(song.path);
    if (!facts.readable)
        text += "\t" + field(facts.unreadableReason);
    return text;
}

int ListSongs::run()
{
    const SongLibrary library(SongFolders::list());
    int number = 0;
    for (const ScannedSong& song : library.songs())
        std::printf("%s\n", line(number++, song, factsOf(library, song)).c_str());
    std::fflush(stdout);
    return 0;
}
