/*
 * Builds the objects of one play by hand and steps them through a frame in a fixed order. The
 * constructor makes each object once, and frame() passes them to one another by reference. They
 * meet in the two grids held by the collision object: shots are entered into shotGrid and searched
 * against the boss, while enemyGrid is searched against the player. Moves and firing come before
 * the searches, so hits are judged on this frame's positions.
 */
#include "support/PlayDriver.h"

#include "actor/Boss.h"
#include "actor/EnemyManager.h"
#include "actor/Player.h"
#include "bullet/Bullet.h"
#include "bullet/BulletManager.h"
#include "danmaku/Shot.h"
#include "music/MusicManager.h"
#include "object/Collision.h"
#include "resource/Keyboard.h"
#include "resource/Pad.h"

namespace testsupport
{

void sampleInput()
{
    Keyboard::getInstance().update();
    Pad::getInstance().update();
    Pad::getInstance().mergeKeyboard();
}

PlayDriver::PlayDriver(const std::string& inputScript) : session(inputScript)
{
    // The game scene's loading steps, in its order.
    player = std::make_shared<Player>();
    enemyManager = std::make_shared<EnemyManager>();
    // The manager is given its boss here because frame() dereferences getBoss() without a null
    // check.
    enemyManager->boss = std::make_shared<Boss>(640.0f, -100.0f, 0);
    bulletManager = std::make_shared<BulletManager>();
    musicManager = std::make_shared<MusicManager>(0);
    collision = std::make_shared<Collision>();
}

PlayDriver::~PlayDriver() = default;

void PlayDriver::frame()
{
    session.beginFrame();
    sampleInput();
    const Pad& pad = Pad::getInstance();
    Boss& boss = *enemyManager->getBoss();

    player->update(*collision);
    boss.update(*collision);
    // Fires on each frame decide is held, not just on the press, and only while the player is in
    // control.
    if (pad.get(PadButton::decide) > 0 && player->state == Player::kInControl) {
        if (pad.get(PadButton::slow) != 0)
            bulletManager->shootFocused(*player);
        else
            bulletManager->shoot(*player);
    }
    for (const auto& shot : bulletManager->playerShot->bullets)
        shot->update(collision->shotGrid);
    ++bulletManager->playerShot->count;
    bulletManager->update(*enemyManager, *player, *musicManager, collision->enemyGrid);
    musicManager->update(*enemyManager);
    if (Mover* hit = player->findHit(collision->enemyGrid))
        collision->hitPlayer(*bulletManager, *player, hit);
    // Drains the boss's hits one by one, so several shots can land in one frame. Each hitBoss must
    // leave its shot unfindable, or the loop would not end.
    while (Mover* hit = enemyManager->getBoss()->findHit(collision->shotGrid))
        collision->hitBoss(*bulletManager, *enemyManager, hit);
}

} // namespace testsupport
