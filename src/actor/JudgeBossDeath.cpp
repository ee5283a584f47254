/*
 * Builds and evaluates the order condition for a beaten boss; the shared pointer keeps the boss
 * alive as long as the judge.
 */
#include "actor/JudgeBossDeath.h"

#include <utility>

#include "actor/Boss.h"
#include "object/ObjectOrder.h"
#include "object/OrderStorage.h"

JudgeBossDeath::JudgeBossDeath(std::shared_ptr<Boss> target) : boss(std::move(target)) {}

bool JudgeBossDeath::run(const std::shared_ptr<Object>&)
{
    // Nothing here clears fired, so later changes to the boss cannot undo it.
    if (boss->isAttacking() && boss->hp <= 0)
        fired = true;
    return fired;
}

void setJudgeBossDeath(ObjectOrder& entry, const std::shared_ptr<Boss>& boss)
{
    entry.judge = orderstorage::make<JudgeBossDeath>(boss);
}
