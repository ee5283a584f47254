#include "bullet/Judges.h"

#include <utility>

#include "actor/Boss.h"

namespace
{

constexpr int kBossAttacking = 2;

} // namespace

bool JudgeNone::run(const std::shared_ptr<Object>&)
{
    return true;
}

JudgeAfterTime::JudgeAfterTime(int limit) : limit(limit) {}

bool JudgeAfterTime::run(const std::shared_ptr<Object>&)
{
    if (counter >= limit)
        return true;
    ++counter;
    return false;
}

JudgeBossDeath::JudgeBossDeath(std::shared_ptr<Boss> boss) : boss(std::move(boss)) {}

bool JudgeBossDeath::run(const std::shared_ptr<Object>&)
{
    if (boss->state == kBossAttacking && boss->hp <= 0)
        fired = true;
    return fired;
}
