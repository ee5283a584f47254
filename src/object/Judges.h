#pragma once

#include <memory>

#include "bullet/ObjectOrderTask.h"

class Boss;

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
    explicit JudgeAfterTime(int limit);
    bool run(const std::shared_ptr<Object>& object) override;

    int limit;
    int counter = -1;
};

// Holds its order back until the boss is attacking with no hit points left; then lets it act for good.
class JudgeBossDeath : public ObjectOrderTask
{
  public:
    explicit JudgeBossDeath(std::shared_ptr<Boss> boss);
    bool run(const std::shared_ptr<Object>& object) override;

    bool fired = false;
    std::shared_ptr<Boss> boss;
};
