#pragma once

#include <array>

#include "resource/Singleton.h"

// The sound-effect handles, loaded once before the first frame and kept for the whole run.
class Sound : public Singleton<Sound>
{
    friend class Singleton<Sound>;

  public:
    // "dat/sound/cshot.wav": the player's fire, played by the game scene.
    int shotSound = -1;
    // "dat/sound/cdeath.wav": the player being hit.
    int deathSound = -1;
    // 0 to 4: five independent loads of the drum "dat/sound/taikofuti.mp3", one per band, so the bands'
    // drums never cut each other off; 5: "dat/sound/hit.wav", a player shot hitting the boss.
    std::array<int, 6> firingSounds{-1, -1, -1, -1, -1, -1};

    // Entry index of firingSounds for 0 to 5; -1 (a handle that plays nothing) for any other index.
    int getFiringSound(int index) const;

  protected:
    Sound();
};
