#pragma once

#include "object/Task.h"

class EnemyManager;
class Player;

// The play's heads-up display in the lower right corner: gears, turning magic circles, the lives left
// and the phase being fought.
class Board : public Task
{
  public:
    // Counts the play frame; answers false (nobody reads it).
    bool update() override;
    // The task's own draw stays callable beside the one that takes the play's objects.
    using Task::draw;
    // Draws the decorations and the two numbers with their labels.
    void draw(const Player& player, const EnemyManager& enemies);

    // Play frames since the board was built; turns the magic circles.
    int count = 0;
};
