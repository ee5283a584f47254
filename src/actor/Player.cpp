#include "actor/Player.h"

#include "resource/ImageBullet.h"

namespace {

constexpr float kStartX = 640.0f;
constexpr float kStartY = 768.0f;
constexpr float kStraightSpeed = 9.0f;

} // namespace

Player::Player()
{
    Object::x = kStartX;
    Object::y = kStartY;
    speed = kStraightSpeed;
    frameCount = -1;
    hitImage = ImageBullet::getInstance().sheets[0];
    initCollision(kStartX, kStartY, hitImage->size->radius);
}
