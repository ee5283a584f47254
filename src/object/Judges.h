#pragma once

#include <memory>

#include "object/ObjectOrderTask.h"

// Lets its order act on every update.
class JudgeNone : public ObjectOrderTask
{
  public:
    bool run(const std::shared_ptr<Object>& object) override;
};

// Holds its order back for a number of updates.
class JudgeAfterTime : public ObjectOrderTask
{
  public:
    explicit JudgeAfterTime(int frames);
    bool run(const std::shared_ptr<Object>& object) override;

    int limit;
    int counter = -1;
};
