#pragma once

#include "object/Object.h"

// A background layer: a full-screen movie drawn with its own blending.
class BackGroundObject : public Object
{
  public:
    // A cleared layer (no blending, opaque, no orders) showing the given movie.
    explicit BackGroundObject(int handle);

    // The movie's graph handle.
    int graphHandle = -1;
};
