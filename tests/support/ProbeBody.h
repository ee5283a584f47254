#pragma once

#include <initializer_list>
#include <memory>

#include "object/Mover.h"
#include "resource/ImageElement.h"
#include "resource/LineSegment.h"

// A hit shape with a registered size whose opaque runs are given directly, with no file behind it.
std::shared_ptr<ImageBulletElementEx> makeShape(int width, int height,
                                                std::initializer_list<LineSegment> runs);
// A shape whose every row is opaque from column 0 to width - 1.
std::shared_ptr<ImageBulletElementEx> makeFilledShape(int width, int height);

// A collision body whose position, motion and shape the test sets directly.
class ProbeBody : public Mover
{
  public:
    // Registers the body at (x, y) with the shape's radius; it enters a grid on its first updateCell.
    ProbeBody(float x, float y, std::shared_ptr<ImageBulletElementEx> shape);

    float getX() const override { return posX; }
    float getY() const override { return posY; }
    float getSpeed() const override { return speed; }
    double getAngle() const override { return angle; }
    double getDrawAngle() const override { return drawAngle; }
    std::shared_ptr<ImageBulletElementEx> getBulletImage() const override { return shape; }

    // Moves the body and re-enters it in the grid, as an owner does after moving.
    void moveTo(float x, float y, CellList& grid);

    float posX;
    float posY;
    float speed = 0.0f;
    double angle = 0.0;
    double drawAngle = 0.0;
    std::shared_ptr<ImageBulletElementEx> shape;
};
