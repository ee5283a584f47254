#pragma once

#include <memory>

#include "object/Task.h"

class EnemyManager;
class SoundWave;

// The play's music task: loads the chosen song, starts it looping on the boss's first attack frame and
// runs the spectrum analysis on every frame in which the boss attacks.
class MusicManager : public Task
{
  public:
    // Loads song musicNumber of the song library; the song stays silent until the boss attacks.
    explicit MusicManager(int musicNumber);
    ~MusicManager() override;

    using Task::update;
    // One play frame, analysing the song at songPosition (its play position in samples, read before the
    // frame began: the song only starts from its top within the frame); always true.
    bool update(const EnemyManager& enemy, long long songPosition);
    // Forwards to the analysis, which draws nothing.
    void draw() override;

    int playCount;
    int musicNumber;
    std::shared_ptr<SoundWave> soundWave;
};
