/*
 * Rescanning rebuilds the song list, its path index and the facts still valid for it in one pass,
 * and points the watcher at the folders just read. The other calls decide when that pass runs or
 * look up what it left. Pointers handed out by song last only until the next rescan.
 */
#include "library/SongLibrary.h"

#include <algorithm>
#include <utility>

SongLibrary::SongLibrary(std::vector<std::string> folders) : folders_(std::move(folders))
{
    rescan();
}

bool SongLibrary::rescan()
{
    foldersChanged_ = false;
    SongScanner::Result result = SongScanner::scan(folders_);
    ++scans_;
    watcher_.watch(result.folders);
    // Compared before songs_ is replaced. A file rewritten under the same name gives false here,
    // though its facts are dropped below.
    const bool changed = !std::equal(
        songs_.begin(), songs_.end(), result.songs.begin(), result.songs.end(),
        [](const ScannedSong& a, const ScannedSong& b) { return a.path == b.path && a.name == b.name; });
    songs_ = std::move(result.songs);
    byPath_.clear();
    for (std::size_t i = 0; i < songs_.size(); ++i)
        byPath_.emplace(songs_[i].path, i);
    // Facts hold only for the file as it was when they were learnt.
    std::unordered_map<std::string, KnownFacts> kept;
    for (const ScannedSong& song : songs_) {
        auto known = facts_.find(song.path);
        if (known != facts_.end() && known->second.size == song.size && known->second.mtimeNs == song.mtimeNs)
            kept.insert(facts_.extract(known));
    }
    facts_ = std::move(kept);
    return changed;
}

bool SongLibrary::refresh()
{
    return watcher_.changed() && rescan();
}

bool SongLibrary::catchUp()
{
    return watcher_.watching() && !foldersChanged_ ? refresh() : rescan();
}

void SongLibrary::useFolders(std::vector<std::string> folders)
{
    // Stays set until a rescan: switching from A to B and back to A still forces one.
    foldersChanged_ = foldersChanged_ || folders != folders_;
    folders_ = std::move(folders);
}

const SongFacts* SongLibrary::facts(const std::string& path) const
{
    const auto known = facts_.find(path);
    return known == facts_.end() ? nullptr : &known->second.facts;
}

const ScannedSong* SongLibrary::song(const std::string& path) const
{
    const auto found = byPath_.find(path);
    return found == byPath_.end() ? nullptr : &songs_[found->second];
}

void SongLibrary::setFacts(const std::string& path, SongFacts facts)
{
    // Stamped with the scanned size and time, so if the file has changed since, the next rescan
    // drops these facts.
    if (const ScannedSong* listed = song(path))
        facts_[path] = {listed->size, listed->mtimeNs, std::move(facts)};
}
