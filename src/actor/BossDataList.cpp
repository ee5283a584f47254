#include "actor/BossDataList.h"

// Boss 0's ten phases: the early ones use the plain volleys, the later ones the emitters.
BossDataList::BossDataList()
{
    auto boss = std::make_shared<BossData>();
    boss->addPhase(1);
    boss->addPhase(2, 3);
    boss->addPhase(1, 2, 3);
    boss->addPhase(3, 4);
    boss->addPhase(2, 3, 4);
    boss->addPhase(5);
    boss->addPhase(4, 6);
    boss->addPhase(4, 5, 6);
    boss->addPhase(6, 7);
    boss->addPhase(7);
    dataList.push_back(boss);
}

std::vector<std::shared_ptr<BossData>> BossDataList::getDataList() const
{
    return dataList;
}
