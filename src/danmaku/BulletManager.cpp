#include "danmaku/BulletManager.h"

#include "actor/Player.h"
#include "danmaku/Shot.h"

namespace
{

// Straight up the screen, in turns.
constexpr double kShotAngle = 0.75;
constexpr float kShotSpeed = 20.0f;
// Volleys leave on every third frame of the shots' counter while the input is held.
constexpr int kVolleyInterval = 3;

} // namespace

BulletManager::BulletManager() : playerShot(std::make_shared<Shot>()), bossShot(std::make_shared<Shot>()) {}

void BulletManager::shoot(const Player& player)
{
    static constexpr Volley kNormal = {
        {{-10.0f, -30.0f}, {10.0f, -30.0f}, {-30.0f, -10.0f}, {30.0f, -10.0f}}};
    fireVolley(player, kNormal);
}

void BulletManager::shootFocused(const Player& player)
{
    // The normal offsets with dx divided by 3 and dy halved.
    static constexpr Volley kFocused = {{{-10.0f / 3.0f, -30.0f * 0.5f},
                                         {10.0f / 3.0f, -30.0f * 0.5f},
                                         {-30.0f / 3.0f, -10.0f * 0.5f},
                                         {30.0f / 3.0f, -10.0f * 0.5f}}};
    fireVolley(player, kFocused);
}

void BulletManager::fireVolley(const Player& player, const Volley& offsets)
{
    if (playerShot->count % kVolleyInterval != 0)
        return;
    const float px = player.getX();
    const float py = player.getY();
    for (const Offset& offset : offsets)
        playerShot->fire(kShotAngle, px + offset.dx, py + offset.dy, kShotSpeed, 0, 0, 0, -1);
}

void BulletManager::draw()
{
    playerShot->draw();
    bossShot->draw();
}
