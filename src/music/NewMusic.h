#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "library/SongFactsFeed.h"
#include "library/SongLibrary.h"
#include "music/MusicData.h"
#include "platform/audio/Loudness.h"
#include "resource/Singleton.h"

// The song library as the game uses it: the songs of the song folders in the order the wheel numbers
// them, kept up to date while the wheel is shown. The one song loaded for play is LoadedSong's.
class NewMusic : public Singleton<NewMusic>
{
    friend class Singleton<NewMusic>;

  public:
    // Songs found; the size of musicList.
    int songCount = 0;
    std::vector<std::shared_ptr<MusicData>> musicList;

    // The entry at number; std::out_of_range outside 0 .. songCount - 1 (callers never pass one).
    std::shared_ptr<MusicData> getMusicData(int number) const;
    // Loads song number as the LoadedSong (see LoadedSong::load), with the loudness its facts know.
    void loadMusic(int number);
    // Prepares song number's load (see LoadedSong::prepare); its loudness is measured unless its facts know
    // it.
    bool prepareMusic(int number);
    // The gain that brings song number to the settings' loudness target, from its facts; 1 while they are not
    // known.
    float loudnessGain(int number) const;

    // Takes in what changed in the song folders since the last look (cheap when nothing did) and the songs'
    // facts learnt since the last call (headless: every listed song's, waiting for their analysis): call it
    // once per frame while the wheel is shown. When the
    // list changed, answers true and sets *followed, a song number before the change, to that song's
    // number now, or -1 when it is gone. The loaded song's handles are left alone: it plays on from memory.
    bool refresh(int* followed);
    // The same after reading the folders again, whatever the watcher saw.
    bool rescan(int* followed);
    // refresh, or rescan when the system gave no watcher: for when the wheel is shown.
    bool catchUp(int* followed);
    // Reads these folders when the wheel is shown next (see SongLibrary::useFolders).
    void useFolders(std::vector<std::string> folders) { library_.useFolders(std::move(folders)); }
    // What is known of song number; null until it is learnt.
    const SongFacts* facts(int number) const;
    // True when song number is known not to decode: it is never auditioned into a play or started.
    bool unreadable(int number) const;
    // Records that song number does not decode, with the reason shown for it.
    void markUnreadable(int number, const std::string& reason);
    // How far the analysis of the songs the cache did not know has gone (see SongFactsFeed::progress).
    SongFactsFeed::Progress analysisProgress() const { return feed_.progress(); }
    // The folders read, in order.
    const std::vector<std::string>& folders() const { return library_.folders(); }
    SongLibrary& library() { return library_; }

  private:
    // Rebuilds musicList from the library after a change, following *followed as refresh says, and asks
    // for the facts of songs new to it.
    bool takeChange(bool changed, int* followed);
    void rebuildList();
    // The loudness of song number as its facts tell it; nullopt while they do not.
    std::optional<platform::Loudness> knownLoudness(int number) const;
    SongLibrary library_;
    // Facts from the song cache and the analysis worker; the worker's thread ends when the game exits.
    SongFactsFeed feed_;

  protected:
    // Makes the player's PlayList folder when missing and reads the song folders; says so in the on-screen
    // log when no song is found.
    NewMusic();
};
