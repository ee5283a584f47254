#pragma once

#include <memory>

#include "object/ObjectOrderTask.h"

class Boss;
class ObjectOrder;

// Holds its order back until the boss is attacking with no hit points left; then lets it act for good.
class JudgeBossDeath : public ObjectOrderTask
{
  public:
    explicit JudgeBossDeath(std::shared_ptr<Boss> target);
    bool run(const std::shared_ptr<Object>& object) override;

    bool fired = false;
    std::shared_ptr<Boss> boss;
};

// Gives the entry a JudgeBossDeath of boss: true from the first run that sees the boss attacking with no
// hit points left.
void setJudgeBossDeath(ObjectOrder& entry, const std::shared_ptr<Boss>& boss);
