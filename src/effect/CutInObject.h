#pragma once

#include "object/Object.h"

// An element of the cut-in: a picture turned and scaled about its own centre point.
class CutInObject : public Object
{
  public:
    // Cleared, showing nothing.
    CutInObject();
    ~CutInObject() override = default;

    // Runs the element's orders; answers true.
    virtual bool update();
    // Draws graphHandle with its point (centerX, centerY) at (x, y), scaled by exRate and turned by
    // drawAngle.
    virtual void draw();

    // The picture (or, for a mask element, the mask) drawn.
    int graphHandle = -1;
};
