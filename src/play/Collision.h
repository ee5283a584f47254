#pragma once

#include "object/CellList.h"
#include "object/Task.h"

class BulletManager;
class EnemyManager;
class Mover;
class Player;

// The play's two collision grids and what a hit means. Bodies registered in a grid must be released
// before the Collision.
class Collision : public Task
{
  public:
    // A bullet of the boss touched the player: the player is hit unless invincible or out of lives, and the
    // bullet vanishes unless indestructible. Anything but a live bullet of the boss's pool is ignored.
    void hitPlayer(BulletManager& bullets, Player& player, Mover* hit);
    // A shot of the player touched the boss: 2 hit points off, the shot vanishes and the hit sound restarts.
    // Anything but a live shot of the player's pool is ignored.
    void hitBoss(BulletManager& bullets, EnemyManager& enemies, Mover* hit);

    // The player and the boss's bullets.
    CellList enemyGrid;
    // The boss and the player's shots.
    CellList shotGrid;
};
