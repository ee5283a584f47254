/*
 * Fills in missing song facts, first from the cache, then from a background worker. learn looks up
 * the songs lacking facts in one go and submits the misses; poll sets finished results on the
 * library. Both share queued_, the version of each path last submitted.
 */
#include "library/SongFactsFeed.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>
#include <vector>

#include "library/SongCache.h"
#include "library/SongLibrary.h"

namespace
{

SongKey keyOf(const ScannedSong& song)
{
    return SongKey{song.path, song.size, song.mtimeNs};
}

} // namespace

SongFactsFeed::SongFactsFeed(const std::filesystem::path& cacheFile, AnalysisWorker::Priority priority)
    : cache_(SongCache::open(cacheFile)), worker_(cacheFile, priority)
{
}

SongFactsFeed::~SongFactsFeed() = default;

void SongFactsFeed::learn(SongLibrary& library)
{
    if (library.scans() == learntAtScan_)
        return;
    learntAtScan_ = library.scans();
    std::vector<SongKey> unknown;
    for (const ScannedSong& song : library.songs()) {
        const auto queued = queued_.find(song.path);
        // A path queued under another size or time does not count as waiting, so a changed file is
        // queued again.
        const bool waiting = queued != queued_.end() && queued->second == keyOf(song);
        if (!library.facts(song.path) && !waiting)
            unknown.push_back(keyOf(song));
    }
    if (unknown.empty())
        return;
    std::vector<std::optional<SongFacts>> cached = cache_->lookup(unknown);
    if (queued_.empty())
        queuedSinceIdle_ = 0;
    for (std::size_t i = 0; i < unknown.size(); ++i) {
        if (cached[i]) {
            library.setFacts(unknown[i].path, std::move(*cached[i]));
        } else {
            // Recorded before the submit, which moves the key away.
            queued_[unknown[i].path] = unknown[i];
            ++queuedSinceIdle_;
            worker_.submit(std::move(unknown[i]));
        }
    }
}

void SongFactsFeed::poll(SongLibrary& library)
{
    for (AnalysisResult& result : worker_.poll()) {
        const auto queued = queued_.find(result.key.path);
        // A late result for an older version must leave the newer version's entry in place.
        if (queued != queued_.end() && queued->second == result.key)
            queued_.erase(queued);
        const ScannedSong* song = library.song(result.key.path);
        if (song && keyOf(*song) == result.key)
            library.setFacts(result.key.path, std::move(result.facts));
    }
}

SongFactsFeed::Progress SongFactsFeed::progress() const
{
    if (queued_.empty())
        return {};
    // With 10 queued and 4 left this gives 6 of 10; the min keeps the unsigned subtraction from
    // wrapping.
    return {queuedSinceIdle_ - std::min(queued_.size(), queuedSinceIdle_), queuedSinceIdle_};
}

void SongFactsFeed::finish(SongLibrary& library)
{
    for (poll(library); pending() > 0; poll(library))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
