#pragma once

#include <memory>

#include "object/Mover.h"
#include "object/Object.h"

class CellList;
struct ImageBulletElementEx;

// A projectile of a pool: dead (free) until fired with set, then flying straight at its speed, running its
// orders and keeping its node in a collision grid until it leaves the screen or something kills it.
class Bullet : public Object, public Mover
{
  public:
    using Object::x;
    using Object::y;

    Bullet();

    // Fires this (dead) bullet; plays the band's firing sound unless it is already playing.
    void set(int sheetIndex, int colourIndex, int newTag, int bandIndex, double newAngle, float newX,
             float newY, float newSpeed);
    // One frame of flight; false when the bullet is or becomes dead. Callers ignore the answer.
    bool update(CellList& grid);
    // Returns the bullet to its pool: cleared, its node unlinked and deleted.
    void die();

    float getX() const override { return Object::x; }
    float getY() const override { return Object::y; }
    float getSpeed() const override { return speed; }
    double getAngle() const override { return angle; }
    double getDrawAngle() const override { return drawAngle; }
    Bullet* self() override { return this; }
    std::shared_ptr<ImageBulletElementEx> getBulletImage() const override { return image; }

    // Sheet number in the bullet sheet registry.
    int sheet = 0;
    // Image within the sheet, 0 to 7.
    int colour = 0;
    // Marker the firing pattern uses to find its bullets again.
    int tag = 0;
    // Spectrum band that fired it (0 to 4) or -1; also the firing sound index.
    int band = -1;
    // The sheet, for drawing and for the outline test.
    std::shared_ptr<ImageBulletElementEx> image;

  private:
    bool isOffScreen() const;
};
