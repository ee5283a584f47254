#pragma once

#include "effect/CutInObject.h"

// A scrolling ornamental line of the cut-in: its frame count drives the scroll and is never reset, so
// the scroll carries on from one cut-in to the next.
class CutInMagicLine : public CutInObject
{
  public:
    // Runs the orders, then counts the frame; answers true.
    bool update() override;
};
