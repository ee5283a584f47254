#pragma once

#include <memory>

#include "object/Task.h"

class SoundWave;

// The play's music task: starts the loaded song looping on the boss's first attack frame and runs the
// spectrum analysis on every frame in which the boss attacks.
class MusicManager : public Task
{
  public:
    // For song musicNumber of the song library, loaded on soundHandle (its sound) and softSoundHandle (its
    // samples); the song stays silent until the boss attacks.
    MusicManager(int songNumber, int soundHandle, int softSoundHandle);
    ~MusicManager() override;

    using Task::update;
    // One play frame in which the boss attacks or not, analysing the song at songPosition (its play position
    // in samples, read before the frame began: the song only starts from its top within the frame); always
    // true.
    bool update(bool bossAttacking, long long songPosition);
    // Forwards to the analysis, which draws nothing.
    void draw() override;

    int playCount;
    int musicNumber;
    std::shared_ptr<SoundWave> soundWave;

  private:
    int soundHandle_;
};
