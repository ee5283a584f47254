#pragma once

#include <memory>

#include "object/Mover.h"
#include "object/Object.h"

struct ImageBulletElementEx;

// The player's character: steered inside the play area, hit only at its very centre (the small-bullet
// shape), with four lives and a spell of invincibility after each loss.
class Player : public Object, public Mover {
public:
    using Object::x;
    using Object::y;

    // At (640, 768) with 4 lives, registered for collisions with the small-bullet hit shape.
    Player();

    float getX() const override { return Object::x; }
    float getY() const override { return Object::y; }
    float getSpeed() const override { return speed; }
    std::shared_ptr<ImageBulletElementEx> getBulletImage() const override { return hitImage; }

    // 0 in control, 1 hit (losing a life and coming back).
    int state = 0;
    int lives = 4;
    // Index of the body image drawn.
    int bodyFrame = 0;
    // Base index of the current body animation: 0 still, 3 left, 6 right, 9 down, 12 up.
    int direction = 0;
    // 0 loop, 1 turning towards direction, 2 turning back to still.
    int animState = 0;
    int animCount = 0;
    // 0 when the player can be hit; counts up after a loss.
    int invincibleCount = 0;
    // Bullet sheet 0: the hit shape.
    std::shared_ptr<ImageBulletElementEx> hitImage;
};
