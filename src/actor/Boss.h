#pragma once

#include <memory>

#include "object/Mover.h"
#include "object/Object.h"

struct ImageElementEx;

// The opponent of a play: it fights a fixed sequence of phases, each an intro and an attack with its hit points.
class Boss : public Object, public Mover {
public:
    using Object::x;
    using Object::y;

    // At (x, y) with the sprite of bossIndex, registered for collisions with the sprite's hit shape.
    Boss(float x, float y, int bossIndex);

    float getX() const override { return Object::x; }
    float getY() const override { return Object::y; }
    std::shared_ptr<ImageElementEx> getImage() const override { return image; }

    // 0 entering the next phase, 1 intro, 2 attack.
    int state = 0;
    // Selects the sprite and the boss definition.
    int bossIndex = 0;
    // Catalogue index of the current phase's pattern.
    int danmakuIndex = 0;
    // Current phase; -1 before the first.
    int phase = -1;
    int maxHp = 0;
    int hp = 0;
    // Frames counted in the intro of the current phase.
    int phaseTimer = 0;
    // The boss sprite: also its hit shape.
    std::shared_ptr<ImageElementEx> image;
};
