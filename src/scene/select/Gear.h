#pragma once

#include "object/Object.h"

// The gear at the hub of the song wheel; turned only by the orders a turn puts on it.
class Gear : public Object
{
  public:
    Gear(int atX, int atY);
};
