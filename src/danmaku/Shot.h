#pragma once

#include <array>
#include <memory>
#include <vector>

#include "analysis/Band.h"
#include "object/Task.h"

class Bullet;
class SoundWave;

// A pool of bullets that patterns and volleys fire through, with the per-band trigger state of the boss's
// danmaku. The pool is made once; firing takes the first dead bullet.
class Shot : public Task
{
  public:
    static constexpr int kPoolSize = 2000;

    Shot();

    // Fires the first dead bullet of the pool (plays the band's sound); none when every bullet is alive.
    Bullet* fire(double angle, float x, float y, float speed, int sheet, int colour, int tag, int band);
    // Frees every bullet (and its grid node) and restarts the band analysis and the step counter.
    void reset();
    // Once per danmaku step, after the bullets moved: rebuilds stale thresholds from the song's captured
    // rises and adapts each band's threshold to how often it fired, keeping the bullet density in check.
    void updateThresholds(SoundWave& wave);
    // Draws the live bullets in pool order with bilinear filtering, each in its own blend mode.
    void draw() override;

    // Per band: the rise length that triggers it; 0 or less means it must be rebuilt before use.
    std::array<int, band::kCount> threshold;
    // Per band: steps of the current window in which the band fired a bullet.
    std::array<int, band::kCount> hitCount;
    // Danmaku steps since construction or the last reset (for the player's pool: play frames).
    int count = 0;
    std::vector<std::shared_ptr<Bullet>> bullets;
};
