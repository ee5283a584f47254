// The two-stage patterns: they fire emitters (laser heads, balls, spheres) first, mark them with a tag,
// and find them again in the pool on later frames to make them fire.
#include <cmath>
#include <memory>

#include "actor/Boss.h"
#include "actor/EnemyManager.h"
#include "actor/Player.h"
#include "analysis/Band.h"
#include "bullet/Bullet.h"
#include "danmaku/Aim.h"
#include "danmaku/DanmakuDataList.h"
#include "danmaku/Shot.h"
#include "danmaku/Volley.h"
#include "object/ObjectOrder.h"
#include "platform/math/PlayMath.h"
#include "platform/system/System.h"
#include "platform/video/Graphics.h"

namespace
{

// fiveLaser: heads carry their band as tag; markers and their segments have tags of their own.
constexpr int kMarkerTag = 10;
constexpr int kSegmentTag = 11;
// explodeBullet
constexpr int kBallTag = 0;
constexpr int kFragmentTag = 1;
constexpr float kBurstDistance = 200.0f;
// twinSphere: the right sphere answers band 0, the left one bands 1 to 4.
constexpr int kRightSphereTag = 1;
constexpr int kLeftSphereTag = 2;

// Slows the bullet to 4, 3, 2, 1 and 0 pixels per frame, one step every stepFrames updates.
void attachBraking(Bullet& bullet, int stepFrames)
{
    for (int m = 1; m <= 5; ++m) {
        ObjectOrder& entry = appendOrder(bullet);
        entry.setJudgeAfterTime(stepFrames * m);
        entry.setOrderChangeSpeed(static_cast<float>(5 - m));
    }
}

// The first live bullet with this tag that has come to rest, or null.
Bullet* firstStopped(const Shot& shot, int tag)
{
    for (const auto& bullet : shot.bullets) {
        if (bullet->alive && bullet->tag == tag && bullet->speed == 0.0f)
            return bullet.get();
    }
    return nullptr;
}

float aimFrom(const Bullet& bullet, const Player& player)
{
    return aimAngle(bullet.getX(), bullet.getY(), player.getX(), player.getY());
}

} // namespace

void DanmakuDataList::fiveLaser(Shot& shot, const SoundWave& wave, const EnemyManager& enemy,
                                const Player& player)
{
    const Boss& boss = *enemy.getBoss();
    // Five indestructible heads a fifth of a turn apart, one straight down, braking to a halt.
    if (shot.count == 0) {
        for (int k = 0; k < band::kCount; ++k) {
            Bullet* head = fireStyled(shot, (static_cast<float>(k) * 0.25f - 0.5f) * 0.8f + 0.25f,
                                      boss.getX(), boss.getY(), {5.0f, kSmallSheet, k, k, -1});
            if (head == nullptr)
                continue;
            head->indestructible = true;
            attachBraking(*head, 15);
        }
    }
    // A resting head answers its band with a still marker aimed at the player, erased after 32 updates.
    for (int j = 0; j < band::kCount; ++j) {
        if (!checkBand(j, shot, wave))
            continue;
        const Bullet* head = firstStopped(shot, j);
        if (head == nullptr)
            continue;
        Bullet* marker = fireStyled(shot, aimFrom(*head, player), head->getX(), head->getY(),
                                    {0.0f, kSmallSheet, j, kMarkerTag, j});
        if (marker == nullptr)
            continue;
        ObjectOrder& erase = appendOrder(*marker);
        erase.setJudgeAfterTime(30);
        erase.setOrderErase(0);
    }
    // Every live marker streams one glowing segment per frame along its aim: the laser.
    for (const auto& marker : shot.bullets) {
        if (!marker->alive || marker->tag != kMarkerTag)
            continue;
        Bullet* segment = shot.fire(marker->angle, marker->getX(), marker->getY(), 6.0f, kSmallSheet,
                                    marker->colour, kSegmentTag, -1);
        if (segment == nullptr)
            continue;
        segment->blendMode = platform::DX_BLENDMODE_ADD;
        segment->blendParam = 255;
    }
}

void DanmakuDataList::explodeBullet(Shot& shot, const SoundWave& wave, const EnemyManager& enemy,
                                    const Player& player)
{
    const Boss& boss = *enemy.getBoss();
    // Each triggered band lobs a ball within a fifth of a turn of the player's direction.
    for (int j = 0; j < band::kCount; ++j) {
        if (!checkBand(j, shot, wave))
            continue;
        const float aim = angleToPlayer(enemy, player);
        const float r = static_cast<float>(platform::GetRand(1000000)) / 1000000.0f;
        fireStyled(shot, aim + (r - 0.5f) * 0.4f, boss.getX(), boss.getY(),
                   {3.0f, kLargeSheet, j, kBallTag, j});
    }
    // A ball near the player bursts into six fragments that straddle the boss's line of fire.
    for (const auto& ball : shot.bullets) {
        if (!ball->alive || ball->tag != kBallTag)
            continue;
        const float dx = player.getX() - ball->getX();
        const float dy = player.getY() - ball->getY();
        if (playmath::reaches(dx * dx + dy * dy, kBurstDistance))
            continue;
        const float aim = angleToPlayer(enemy, player);
        for (int i = 0; i < 6; ++i) {
            fireStyled(shot, aim + (static_cast<float>(i) / 5.0f - 0.5f) * 0.8333333f, ball->getX(),
                       ball->getY(), {2.0f, kSmallSheet, 0, kFragmentTag, -1});
        }
        ball->alive = false;
    }
}

void DanmakuDataList::twinSphere(Shot& shot, const SoundWave& wave, const EnemyManager& enemy,
                                 const Player& player)
{
    const Boss& boss = *enemy.getBoss();
    // Two large spheres glide out to the right and the left and come to rest.
    if (shot.count == 0) {
        for (int k = 0; k < 2; ++k) {
            Bullet* sphere = fireStyled(shot, (static_cast<float>(k) - 0.5f) * 0.5f + 0.25f, boss.getX(),
                                        boss.getY(), {6.0f, kSphereSheet, 2 * k, k + 1, 0});
            if (sphere != nullptr)
                attachBraking(*sphere, 30);
        }
    }
    // A resting sphere answers its bands with full rings aimed at the player, in its own colour.
    for (int j = 0; j < band::kCount; ++j) {
        if (!checkBand(j, shot, wave))
            continue;
        const Bullet* sphere = firstStopped(shot, j == 0 ? kRightSphereTag : kLeftSphereTag);
        if (sphere == nullptr)
            continue;
        fireFan(shot, 21, 0.95238096f, aimFrom(*sphere, player), sphere->getX(), sphere->getY(),
                {5.0f, kSmallSheet, sphere->colour, 0, j});
    }
}
