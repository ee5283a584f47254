/*
 * Fills the catalogue at construction, binding each pattern method to this object so that a caller
 * runs it through its entry alone.
 */
#include "danmaku/DanmakuDataList.h"

#include <functional>

DanmakuDataList::DanmakuDataList()
{
    using Member = void (DanmakuDataList::*)(Shot&, const SoundWave&, const EnemyManager&, const Player&);
    const auto add = [this](const char* name, Member member) {
        danmakuList.push_back(std::make_shared<DanmakuData>(name, std::bind_front(member, this)));
    };
    // Position is the index the boss stores, from 0 here to 7 for twinSphere; inserting an entry
    // shifts those after it.
    add("デバッグ・テスト用弾幕", &DanmakuDataList::debugTestDanmaku);
    add("サークルバレット", &DanmakuDataList::circleBullet);
    add("ハーフサークルバレットTypeO", &DanmakuDataList::halfCircleBulletTypeO);
    add("ハーフサークルバレットTypeE＆O", &DanmakuDataList::halfCircleBulletTypeEO);
    add("スプラッシュバレット", &DanmakuDataList::splashBullet);
    add("ファイブレーザー", &DanmakuDataList::fiveLaser);
    add("エクスプロードバレット", &DanmakuDataList::explodeBullet);
    add("ツインスフィア", &DanmakuDataList::twinSphere);
}
