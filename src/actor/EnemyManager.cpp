/*
 * Passes drawing on to the boss, which must be set by then.
 */
#include "actor/EnemyManager.h"

#include "actor/Boss.h"

void EnemyManager::draw()
{
    boss->draw();
}
