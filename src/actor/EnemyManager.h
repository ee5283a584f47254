#pragma once

#include <memory>

#include "object/Task.h"

class Boss;

// Holds the current boss for the play.
class EnemyManager : public Task
{
  public:
    std::shared_ptr<Boss> getBoss() const { return boss; }
    // The boss's ring gauge and sprite.
    void draw() override;

    // The boss of the stage being played; empty until the game scene gives it one.
    std::shared_ptr<Boss> boss;
};
