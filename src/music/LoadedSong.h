#pragma once

#include <future>
#include <optional>
#include <string>

#include "platform/audio/Loudness.h"
#include "resource/Singleton.h"

// The song loaded for play: its samples decoded in memory and a playable sound sharing them, set to play at
// the settings' loudness target; and the song decoded ahead while the loading screen shows, which the load
// takes over instead of decoding again. The song list (NewMusic) says which file and what is known of it.
class LoadedSong : public Singleton<LoadedSong>
{
    friend class Singleton<LoadedSong>;

  public:
    // The loaded song decoded in memory; -1 when the last load failed, 0 before any load.
    int softSoundHandle = 0;
    // A playable sound sharing the loaded song's samples; -1 when the last load failed, 0 before any load.
    int soundHandle = 0;

    // Decodes the song at path into softSoundHandle and makes soundHandle from those samples, set to play at
    // the settings' loudness target. A decode of the same file started by prepare is taken over instead of
    // decoding again. The loudness is `known` (from the song's facts) when given, else the one prepare
    // measured, else measured here on the game's thread (a few tenths of a second for a five-minute song):
    // only a load that was not prepared pays that.
    void load(const std::string& path, std::optional<platform::Loudness> known);
    // Starts decoding the song at path on a worker thread (on the first call for it) and answers whether
    // that decode has finished, so that load will not wait. Unless its loudness is known, it is then
    // measured on a worker thread too, and the answer waits for that as well. Headless, the answer waits for
    // both rather than depending on how fast the workers are. The handles are left alone until load.
    bool prepare(const std::string& path, bool loudnessKnown);
    // Forgets the song decoded ahead, its samples and its measure.
    void dropPrepared();
    // Stops the loaded song and frees its sound and samples: for when its play is left.
    void release();

  private:
    LoadedSong() = default;

    // The file being decoded ahead by prepare (empty when none), and its soft sound handle (-1 when none).
    std::string preparedPath;
    int preparedSoftSound = -1;
    // Its loudness being measured; not valid when it was known or nothing is prepared.
    std::future<platform::Loudness> preparedLoudness;
};
