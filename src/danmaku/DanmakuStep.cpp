// The danmaku step: one play frame of the boss's bullets.
#include <cstddef>
#include <string>

#include "actor/Boss.h"
#include "actor/EnemyManager.h"
#include "actor/Player.h"
#include "bullet/Bullet.h"
#include "danmaku/BulletManager.h"
#include "danmaku/DanmakuDataList.h"
#include "danmaku/Shot.h"
#include "platform/frame/FatalError.h"

void BulletManager::update(EnemyManager& enemy, Player& player, SoundWave& wave, CellList& grid)
{
    Shot& shot = *bossShot;
    const Boss& boss = *enemy.getBoss();
    if (boss.isAttacking()) {
        const auto& catalogue = DanmakuDataList::getInstance().danmakuList;
        if (boss.danmakuIndex < 0 || static_cast<std::size_t>(boss.danmakuIndex) >= catalogue.size() ||
            !catalogue[static_cast<std::size_t>(boss.danmakuIndex)]->pattern)
            fatalError(("no danmaku pattern " + std::to_string(boss.danmakuIndex)).c_str(), __FILE__,
                       __LINE__);
        catalogue[static_cast<std::size_t>(boss.danmakuIndex)]->pattern(shot, wave, enemy, player);
        for (const auto& bullet : shot.bullets)
            bullet->update(grid);
        shot.updateThresholds(wave);
        ++shot.count;
    }
    // The boss has just entered a new phase: the old pattern's bullets go and the new one starts afresh.
    if (boss.hp <= 0 && boss.phaseTimer == 0)
        shot.reset();
    // A hit clears the danmaku and restarts the pattern.
    if (player.justHit())
        shot.reset();
}
