#pragma once

#include "effect/CutInObject.h"

// A moving mask of the cut-in: writes its mask into the mask screen at its position.
class CutInMask : public CutInObject
{
  public:
    void draw() override;
};
