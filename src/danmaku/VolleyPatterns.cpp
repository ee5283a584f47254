// The aimed volley patterns: every triggered band fires one volley of plain bullets from the boss,
// spread around the direction of the player, coloured and sounded by its band.
#include <array>

#include "actor/Boss.h"
#include "actor/EnemyManager.h"
#include "analysis/Band.h"
#include "danmaku/DanmakuDataList.h"
#include "danmaku/Shot.h"
#include "danmaku/Volley.h"
#include "platform/system/System.h"

namespace
{

// One band's volley shape: how many bullets, how wide a fan, how fast, on which sheet.
struct FanShape {
    int count;
    float width;
    float speed;
    int sheet;
};

// Runs the fan of each band that triggers this frame, in band order.
void fireBandFans(const DanmakuDataList& list, const std::array<FanShape, band::kCount>& shapes, Shot& shot,
                  const SoundWave& wave, const EnemyManager& enemy, const Player& player)
{
    const Boss& boss = *enemy.getBoss();
    for (int j = 0; j < band::kCount; ++j) {
        if (!list.checkBand(j, shot, wave))
            continue;
        const FanShape& shape = shapes[j];
        fireFan(shot, shape.count, shape.width, list.angleToPlayer(enemy, player), boss.getX(), boss.getY(),
                {shape.speed, shape.sheet, j, 0, j});
    }
}

} // namespace

void DanmakuDataList::debugTestDanmaku(Shot& shot, const SoundWave&, const EnemyManager& enemy,
                                       const Player& player)
{
    if (shot.count % 10 != 0)
        return;
    const Boss& boss = *enemy.getBoss();
    fireFan(shot, 200, 0.995f, angleToPlayer(enemy, player), boss.getX(), boss.getY(),
            {5.0f, kSmallSheet, 0, 0, -1});
}

// A ring of 31 per band. The width is one unit in the last place above 30/31 so the ring closes.
void DanmakuDataList::circleBullet(Shot& shot, const SoundWave& wave, const EnemyManager& enemy,
                                   const Player& player)
{
    constexpr FanShape ring{31, 0.96774197f, 5.0f, kSmallSheet};
    fireBandFans(*this, {ring, ring, ring, ring, ring}, shot, wave, enemy, player);
}

// Fans of seven with one bullet on the aim; higher bands fire wider and slower.
void DanmakuDataList::halfCircleBulletTypeO(Shot& shot, const SoundWave& wave, const EnemyManager& enemy,
                                            const Player& player)
{
    fireBandFans(*this,
                 {{{7, 0.1f, 6.0f, kSmallSheet},
                   {7, 0.2f, 5.5f, kSmallSheet},
                   {7, 0.3f, 5.0f, kSmallSheet},
                   {7, 0.4f, 4.5f, kSmallSheet},
                   {7, 0.5f, 4.0f, kSmallSheet}}},
                 shot, wave, enemy, player);
}

// Half-circle fans; the even counts of bands 0 to 3 leave the aim itself free, band 4's three do not.
void DanmakuDataList::halfCircleBulletTypeEO(Shot& shot, const SoundWave& wave, const EnemyManager& enemy,
                                             const Player& player)
{
    fireBandFans(*this,
                 {{{16, 0.5f, 4.5f, kSmallSheet},
                   {12, 0.5f, 4.0f, kSmallSheet},
                   {8, 0.5f, 3.5f, kSmallSheet},
                   {4, 0.5f, 3.0f, kLargeSheet},
                   {3, 0.5f, 2.5f, kLargeSheet}}},
                 shot, wave, enemy, player);
}

// Five bullets per band, each at its own random angle within a quarter turn of the aim.
void DanmakuDataList::splashBullet(Shot& shot, const SoundWave& wave, const EnemyManager& enemy,
                                   const Player& player)
{
    constexpr std::array<float, band::kCount> speeds{6.0f, 5.0f, 4.0f, 3.0f, 2.0f};
    const Boss& boss = *enemy.getBoss();
    for (int j = 0; j < band::kCount; ++j) {
        if (!checkBand(j, shot, wave))
            continue;
        const float aim = angleToPlayer(enemy, player);
        for (int i = 0; i < 5; ++i) {
            const float r = static_cast<float>(platform::GetRand(1000000)) / 1000000.0f;
            fireStyled(shot, aim + (r - 0.5f) * 0.5f, boss.getX(), boss.getY(),
                       {speeds[j], kBarrierSheet, j, 0, j});
        }
    }
}
