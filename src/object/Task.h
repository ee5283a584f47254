#pragma once

// Base of the per-frame subsystems a play owns. A subsystem whose frame needs other subsystems has its own
// per-frame operation taking them, and leaves update at this default.
class Task
{
  public:
    virtual ~Task() = default;
    // One frame of work; callers ignore the answer.
    virtual bool update() { return true; }
    virtual void draw() {}
};
