#pragma once

#include <vector>

// One boss's definition: its phases in order, each with the catalogue indices of the patterns the boss
// may choose from when it enters that phase.
class BossData
{
  public:
    // Appends a phase with these candidates, in this order.
    void addPhase(int a);
    void addPhase(int a, int b);
    void addPhase(int a, int b, int c);

    std::vector<std::vector<int>> phases;
};
