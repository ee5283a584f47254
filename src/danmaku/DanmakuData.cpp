/*
 * Stores a pattern beside its name; both are const once built.
 */
#include "danmaku/DanmakuData.h"

#include <utility>

DanmakuData::DanmakuData(std::string cutInName, DanmakuPattern attack)
    : name(std::move(cutInName)), pattern(std::move(attack))
{
}
