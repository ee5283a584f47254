#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "library/SongFacts.h"
#include "library/SongScanner.h"
#include "library/SongWatcher.h"

// The songs of the song folders in the order the wheel numbers them, kept up to date while the game runs,
// with what is known about each song so far.
class SongLibrary
{
  public:
    // Reads the folders (see SongScanner) and starts watching them.
    explicit SongLibrary(std::vector<std::string> folders);

    // Reads the folders again. True when the list changed: a song added, removed or renamed.
    bool rescan();
    // Reads the folders again only when the watcher saw something change in them since the last look: a
    // system call that finds nothing when nothing changed, so it can run every frame. True when the list
    // changed.
    bool refresh();
    // refresh when the watcher is watching; a full rescan when the system gave none, so that changes are
    // at least seen each time the wheel is shown, or when the folders were changed since the last scan.
    bool catchUp();
    // Reads these folders from the next catchUp on (the list read now stays until then).
    void useFolders(std::vector<std::string> folders);

    const std::vector<ScannedSong>& songs() const { return songs_; }
    // The listed song at path; null when none is.
    const ScannedSong* song(const std::string& path) const;
    const std::vector<std::string>& folders() const { return folders_; }
    // How many times the folders were read, so a follower knows when to look at the songs again.
    int scans() const { return scans_; }

    // What is known of the listed song at path; null until something has been learnt about it, and again
    // once its file is rewritten (other size or modification time) or gone.
    const SongFacts* facts(const std::string& path) const;
    // Keeps facts for the listed song at path, for as long as its file stays as it was listed. A path that
    // is not listed is ignored.
    void setFacts(const std::string& path, SongFacts facts);

  private:
    struct KnownFacts {
        std::int64_t size;
        std::int64_t mtimeNs;
        SongFacts facts;
    };

    std::vector<std::string> folders_;
    std::vector<ScannedSong> songs_;
    // Each listed path's index in songs_: a song's facts arrive one at a time among ten thousand.
    std::unordered_map<std::string, std::size_t> byPath_;
    std::unordered_map<std::string, KnownFacts> facts_;
    SongWatcher watcher_;
    int scans_ = 0;
    // The folders changed and have not been read yet.
    bool foldersChanged_ = false;
};
