#include "actor/Boss.h"

#include <cassert>

#include "resource/Image.h"

Boss::Boss(float x, float y, int bossIndex) : bossIndex(bossIndex)
{
    const auto& sprites = Image::getInstance().boss;
    assert(bossIndex >= 0 && static_cast<std::size_t>(bossIndex) < sprites.size());
    Object::x = x;
    Object::y = y;
    frameCount = -1;
    image = sprites[static_cast<std::size_t>(bossIndex)];
    initCollision(x, y, image->size->radius);
}
