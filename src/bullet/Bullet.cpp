/*
 * Fires, flies and retires one pooled bullet. set overwrites a dead slot and marks it alive;
 * update moves it each frame until alive is cleared or it strays off screen, and die wipes it for
 * reuse. Angles are in turns and y grows downwards, so 0.25 heads down.
 */
#include "bullet/Bullet.h"

#include <cassert>
#include <cmath>

#include "platform/audio/Sound.h"
#include "platform/math/PlayMath.h"
#include "platform/system/PlayType.h"
#include "resource/ImageBullet.h"
#include "resource/Sound.h"

namespace
{

constexpr float kScreenWidth = 1280.0f;
constexpr float kScreenHeight = 960.0f;
// A bullet may leave the screen and come back during its first frames; only after these it can die off
// screen.
constexpr int kMinimumLifeFrames = 60;

} // namespace

Bullet::Bullet()
{
    clear();
}

void Bullet::set(int sheetIndex, int colourIndex, int newTag, int bandIndex, double newAngle, float newX,
                 float newY, float newSpeed)
{
    const auto& sheets = ImageBullet::getInstance().sheets;
    assert(sheetIndex >= 0 && static_cast<std::size_t>(sheetIndex) < sheets.size());
    assert(colourIndex >= 0 && colourIndex < ImageBulletElementEx::kImageCount);
    const std::shared_ptr<ImageBulletElementEx>& sheetImage = sheets[static_cast<std::size_t>(sheetIndex)];
    width = sheetImage->size->width;
    height = sheetImage->size->height;
    Object::x = newX;
    Object::y = newY;
    angle = newAngle;
    drawAngle = newAngle + 0.25;
    colour = colourIndex;
    tag = newTag;
    blendMode = 0;
    blendParam = 255;
    speed = newSpeed;
    alive = true;
    indestructible = false;
    // update adds one after moving, so the first call leaves 0 and the 61st is the first to reach
    // kMinimumLifeFrames.
    frameCount = -1;
    sheet = sheetIndex;
    band = bandIndex;
    image = sheetImage;
    initCollision(newX, newY, sheetImage->size->radius);

    // A volley comes here once per bullet: the first starts the sound, the rest find it playing.
    const int sound = Sound::getInstance().getFiringSound(bandIndex);
    if (platform::CheckSoundMem(sound) == 0)
        platform::PlaySoundMem(sound, platform::DX_PLAYTYPE_BACK, true);
}

bool Bullet::update(CellList& grid)
{
    if (alive) {
        const float theta = static_cast<float>(angle * static_cast<double>(kTwoPi));
        const playmath::SinCos turn = playmath::sinCos(theta);
        Object::x = Object::x + turn.cos * speed;
        Object::y = Object::y + turn.sin * speed;
        // The move came first, so a speed set by an order counts from the next frame.
        runOrders();
        updateCell(grid);
        ++frameCount;
    }
    // Code that only clears alive, as explodeBullet does with a burst ball, relies on this branch
    // to release the grid node.
    if ((frameCount >= kMinimumLifeFrames && isOffScreen()) || !alive) {
        die();
        return false;
    }
    return true;
}

void Bullet::die()
{
    clear();
    releaseCell();
}

// A width of 15 gives a margin of 7: off screen below -7 or above 1287, while exactly 1287 is
// still on.
bool Bullet::isOffScreen() const
{
    // The margins are half the sprite in whole pixels: the halving is meant to drop an odd pixel.
    // NOLINTBEGIN(bugprone-integer-division)
    const float marginX = static_cast<float>(width / 2);
    const float marginY = static_cast<float>(height / 2);
    // NOLINTEND(bugprone-integer-division)
    return Object::x < -marginX || Object::x > marginX + kScreenWidth || Object::y < -marginY ||
           Object::y > marginY + kScreenHeight;
}
