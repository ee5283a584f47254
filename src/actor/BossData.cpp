/*
 * Each call appends one never-empty phase, so call order sets phase numbers.
 */
#include "actor/BossData.h"

void BossData::addPhase(int a)
{
    phases.push_back({a});
}

void BossData::addPhase(int a, int b)
{
    phases.push_back({a, b});
}

void BossData::addPhase(int a, int b, int c)
{
    phases.push_back({a, b, c});
}
