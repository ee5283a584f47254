#pragma once

#include <memory>
#include <vector>

#include "danmaku/DanmakuData.h"
#include "resource/Singleton.h"

// The catalogue of the boss's eight patterns, in fixed order (the boss stores the index), with the band
// trigger test and the aim that every pattern uses.
class DanmakuDataList : public Singleton<DanmakuDataList>
{
  public:
    // True when the Shot's threshold for this band is positive and one of the band's bins has been
    // rising for exactly that many analysed frames.
    bool checkBand(int band, const Shot& shot, const SoundWave& wave) const;
    // The direction in turns from the boss to the player.
    float angleToPlayer(const EnemyManager& enemy, const Player& player) const;

    // Volleys of plain bullets aimed at the player.
    void debugTestDanmaku(Shot& shot, const SoundWave& wave, const EnemyManager& enemy, const Player& player);
    void circleBullet(Shot& shot, const SoundWave& wave, const EnemyManager& enemy, const Player& player);
    void halfCircleBulletTypeO(Shot& shot, const SoundWave& wave, const EnemyManager& enemy,
                               const Player& player);
    void halfCircleBulletTypeEO(Shot& shot, const SoundWave& wave, const EnemyManager& enemy,
                                const Player& player);
    void splashBullet(Shot& shot, const SoundWave& wave, const EnemyManager& enemy, const Player& player);
    // Two-stage patterns that find their emitters again in the pool by tag.
    void fiveLaser(Shot& shot, const SoundWave& wave, const EnemyManager& enemy, const Player& player);
    void explodeBullet(Shot& shot, const SoundWave& wave, const EnemyManager& enemy, const Player& player);
    void twinSphere(Shot& shot, const SoundWave& wave, const EnemyManager& enemy, const Player& player);

    std::vector<std::shared_ptr<DanmakuData>> danmakuList;

  private:
    friend class Singleton<DanmakuDataList>;
    DanmakuDataList();
};
