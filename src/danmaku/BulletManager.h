#pragma once

#include <array>
#include <memory>

#include "object/Task.h"

class CellList;
class EnemyManager;
class SoundWave;
class Player;
class Shot;

// The play's bullet task: the player's shots and the boss's danmaku, each a pool, and the player's volleys.
class BulletManager : public Task
{
  public:
    BulletManager();

    // A volley of four shots around the player, on every third frame of the shots' counter.
    void shoot(const Player& player);
    // The same volley drawn in closer (slow mode).
    void shootFocused(const Player& player);
    using Task::update;
    // The danmaku step, once per play frame while the boss attacks: the boss's pattern fires, its bullets
    // move in grid, the band thresholds adapt. Clears the danmaku when a phase ends or the player is hit.
    void update(EnemyManager& enemy, Player& player, SoundWave& wave, CellList& grid);
    // The player's shots first, so the boss's bullets cover them.
    void draw() override;

    std::shared_ptr<Shot> playerShot;
    std::shared_ptr<Shot> bossShot;

  private:
    struct Offset {
        float dx;
        float dy;
    };
    using Volley = std::array<Offset, 4>;

    void fireVolley(const Player& player, const Volley& offsets);
};
