#pragma once

#include <memory>
#include <vector>

#include "actor/BossData.h"
#include "resource/Singleton.h"

// The registry of boss definitions; a boss's index is its position in the list.
class BossDataList : public Singleton<BossDataList>
{
  public:
    // A copy of the list, sharing the definitions.
    std::vector<std::shared_ptr<BossData>> getDataList() const;

    std::vector<std::shared_ptr<BossData>> dataList;

  private:
    friend class Singleton<BossDataList>;
    BossDataList();
};
