#pragma once

#include <memory>
#include <vector>

#include "music/MusicData.h"
#include "resource/Singleton.h"

// The song library: the MP3 files found in the PlayList folder at start-up, in the order the folder
// listed them, and the handles of the one song loaded for play.
class NewMusic : public Singleton<NewMusic> {
    friend class Singleton<NewMusic>;

  public:
    // Songs found; the size of musicList.
    int songCount = 0;
    // The loaded song decoded in memory; -1 when the last load failed, 0 before any load.
    int softSoundHandle = 0;
    // A playable sound sharing the loaded song's samples; -1 when the last load failed, 0 before any load.
    int soundHandle = 0;
    std::vector<std::shared_ptr<MusicData>> musicList;

    // The entry at number; std::out_of_range outside 0 .. songCount - 1 (callers never pass one).
    std::shared_ptr<MusicData> getMusicData(int number) const;
    // Decodes song number into softSoundHandle and makes soundHandle from those samples. A decode of the
    // same song started by prepareMusic is taken over instead of decoding again.
    void loadMusic(int number);
    // Starts decoding song number on a worker thread (on the first call for it) and answers whether that
    // decode has finished, so that loadMusic will not wait. The handles are left alone until loadMusic.
    bool prepareMusic(int number);

  private:
    // The song being decoded ahead by prepareMusic, and its soft sound handle; -1 when none.
    int preparedNumber = -1;
    int preparedSoftSound = -1;

  protected:
    // Scans "PlayList\*.mp3", skipping folders; says so in the on-screen log when nothing matches.
    NewMusic();
};
