/*
 * Carries out what a bullet's hit does to the player or the boss. Both methods first pass the body
 * they are given through findLive, so that only a live bullet of the expected pool has an effect,
 * and then change the target, the bullet and, for the boss, the hit sound.
 */
#include "play/Collision.h"

#include <memory>
#include <vector>

#include "actor/Boss.h"
#include "actor/EnemyManager.h"
#include "actor/Player.h"
#include "bullet/Bullet.h"
#include "danmaku/BulletManager.h"
#include "danmaku/Shot.h"
#include "platform/audio/Sound.h"
#include "platform/system/PlayType.h"
#include "resource/Sound.h"

namespace
{

constexpr int kShotDamage = 2;
constexpr int kHitSoundIndex = 5;
constexpr int kHitSoundVolume = 153;

// The live bullet of the pool that is the body a search returned, or none.
Bullet* findLive(const std::vector<std::shared_ptr<Bullet>>& pool, Mover* hit)
{
    // A null body, or one that is not a Bullet, gives null here and is ignored.
    Bullet* const target = dynamic_cast<Bullet*>(hit);
    if (target == nullptr)
        return nullptr;
    for (const std::shared_ptr<Bullet>& bullet : pool) {
        if (bullet->alive && bullet->self() == target)
            return bullet.get();
    }
    return nullptr;
}

} // namespace

void Collision::hitPlayer(BulletManager& bullets, Player& player, Mover* hit)
{
    Bullet* const bullet = findLive(bullets.bossShot->bullets, hit);
    if (bullet == nullptr)
        return;
    // Only the state and its frame counter change here; lives is left as it is. The bullet is
    // dealt with outside this test, so it also vanishes against an invincible player.
    if (player.lives > 0 && player.invincibleCount == 0) {
        player.state = PlayerState::hit;
        player.frameCount = 0;
    }
    if (!bullet->indestructible)
        bullet->die();
}

void Collision::hitBoss(BulletManager& bullets, EnemyManager& enemies, Mover* hit)
{
    Bullet* const shot = findLive(bullets.playerShot->bullets, hit);
    if (shot == nullptr)
        return;
    // Not clamped at zero: 1 hit point becomes -1.
    enemies.getBoss()->hp -= kShotDamage;
    shot->die();

    // Every hit restarts the sound from its start.
    const int sound = Sound::getInstance().getFiringSound(kHitSoundIndex);
    platform::ChangeVolumeSoundMem(kHitSoundVolume, sound);
    if (platform::CheckSoundMem(sound) == 1)
        platform::StopSoundMem(sound);
    // Asked again after the stop, so the sound starts only once it is reported as not playing.
    if (platform::CheckSoundMem(sound) == 0)
        platform::PlaySoundMem(sound, platform::DX_PLAYTYPE_BACK, true);
}
