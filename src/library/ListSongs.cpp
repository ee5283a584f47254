#include "library/ListSongs.h"

#include "library/SongAnalysis.h"
#include "library/SongCache.h"
#include "library/SongFolders.h"
#include "library/SongLibrary.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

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

// Every song's facts: from the cache, or else analysed now and stored there, so that the next listing
// reads them at once. The listing must be complete before the program exits, so nothing waits for a
// worker here.
std::vector<SongFacts> factsOf(const std::vector<ScannedSong>& songs)
{
    std::vector<SongKey> keys;
    keys.reserve(songs.size());
    for (const ScannedSong& song : songs)
        keys.push_back({song.path, song.size, song.mtimeNs});
    const std::unique_ptr<SongCache> cache = SongCache::open(SongCache::defaultPath());
    std::vector<std::optional<SongFacts>> cached = cache->lookup(keys);
    std::vector<SongFacts> facts;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!cached[i]) {
            cached[i] = SongAnalysis::analyse(keys[i].path);
            // One song a transaction: a listing cut short keeps what it had analysed.
            cache->store({{keys[i], *cached[i]}});
        }
        facts.push_back(std::move(*cached[i]));
    }
    return facts;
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
    else if (!facts.damage.empty())
        text += "\tdamaged\t" + field(facts.damage);
    return text;
}

int ListSongs::run()
{
    const SongLibrary library(SongFolders::list());
    const std::vector<SongFacts> facts = factsOf(library.songs());
    for (std::size_t number = 0; number < facts.size(); ++number)
        std::printf("%s\n", line(static_cast<int>(number), library.songs()[number], facts[number]).c_str());
    std::fflush(stdout);
    return 0;
}
