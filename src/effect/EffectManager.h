#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "object/Task.h"

class Boss;
class Bullet;
class BulletManager;
class Effect;
class EnemyManager;

// The play's decorative sprites: the boss's magic circle and the afterimages of the boss's bullets,
// taken from a fixed pool of effects made once and recycled.
class EffectManager : public Task
{
  public:
    static constexpr int poolSize = 6000;

    // The pool of free effects.
    EffectManager();

    using Task::update;
    // Spawns the magic circle and the afterimages, then runs every active effect; answers true.
    bool update(EnemyManager& enemies, BulletManager& bullets);
    // Draws the active effects in pool order.
    void draw() override;

    // The pool in search and drawing order; it never changes size. An effect's `state` is written by
    // this manager only, which keeps its record of free slots in step with it.
    std::vector<std::shared_ptr<Effect>> effects;

  private:
    static constexpr int wordCount = (poolSize + 63) / 64;

    // The first free effect from the front (the one a walk from the front would take), or -1.
    int findFree();
    void markActive(int index);
    void markFree(int index);
    void spawnMagicCircle(const std::shared_ptr<Boss>& boss);
    void spawnAfterimage(const Bullet& bullet);
    void advance();

    // One bit per effect, set while the effect is free.
    std::array<std::uint64_t, wordCount> freeBits{};
    // Every word before this one has no free bit, so a search never looks below it.
    int firstFreeWord = 0;
};
