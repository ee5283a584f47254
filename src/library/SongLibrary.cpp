/*
 * Keeps the song list, the facts learnt about its songs and the folder watcher in step. Everything
 * goes through rescan, which replaces the list, points the watcher at the folders just read and
 * drops outdated facts; refresh and catchUp only decide whether to run it.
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
    // Size and time are left out: a file rewritten under its old name gives false, though its new
    // size is stored.
    const bool changed = !std::equal(
        songs_.begin(), songs_.end(), result.songs.begin(), result.songs.end(),
        [](const ScannedSong& a, const ScannedSong& b) { return a.path == b.path && a.name == b.name; });
    songs_ = std::move(result.songs);
    // Facts hold only for the file as it was when they were learnt.
    std::unordered_map<std::string, KnownFacts> kept;
    for (const ScannedSong& song : songs_) {
        auto known = facts_.find(song.path);
        // Facts learnt at size 100 are dropped once the song is listed at 120.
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
    // A pending change sticks: going from A to B and back to A still rescans.
    foldersChanged_ = foldersChanged_ || folders != folders_;
    folders_ = std::move(folders);
}

const SongFacts* SongLibrary::facts(const std::string& path) const
{
    const auto known = facts_.find(path);
    return known == facts_.end() ? nullptr : &known->second.facts;
}

void SongLibrary::setFacts(const std::string& path, SongFacts facts)
{
    // Facts are stamped with the listed size and time, not the disk's present ones.
    const auto song =
        std::find_if(songs_.begin(), songs_.end(), [&](const ScannedSong& s) { return s.path == path; });
    if (song != songs_.end())
        facts_[path] = {song->size, song->mtimeNs, std::move(facts)};
}
