#include "danmaku/DanmakuData.h"

#include <utility>

DanmakuData::DanmakuData(std::string name, DanmakuPattern pattern)
    : name(std::move(name)), pattern(std::move(pattern))
{
}
