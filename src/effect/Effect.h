#pragma once

#include "object/Object.h"

// Where an effect is in its pool's cycle.
enum class EffectState {
    // In the pool, cleared, free to be taken.
    free = 0,
    // Taken: its orders run and it is drawn.
    active = 1,
    // Its orders have ended it; cleared and freed on the same update.
    finished = 2,
};

// A pooled decorative sprite (the boss's magic circle or a bullet's afterimage) driven by its orders.
class Effect : public Object
{
  public:
    // Free and cleared, ready for the pool.
    Effect();

    EffectState state = EffectState::free;
    // The picture drawn.
    int graphHandle = -1;
};
