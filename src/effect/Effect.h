#pragma once

#include "object/Object.h"

// A pooled decorative sprite (the boss's magic circle or a bullet's afterimage) driven by its orders.
class Effect : public Object
{
  public:
    // Free and cleared, ready for the pool.
    Effect();

    // 0 free (in the pool), 1 active, 2 finished (freed on the same update).
    int state = 0;
    // The picture drawn.
    int graphHandle = -1;
};
