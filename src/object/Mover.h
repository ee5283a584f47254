#pragma once

#include <array>
#include <memory>

#include "object/Cell.h"
#include "object/Point.h"

class CellList;
struct ImageElement;
struct ImageElementEx;
struct ImageBulletElementEx;

// The collision body of the bodies that take part in hit tests: an integer copy of the owner's position,
// a hit radius and the owner's node in a collision grid. The owner answers the virtual queries.
class Mover : public Point
{
  public:
    Mover() = default;
    Mover(const Mover&) = delete;
    Mover& operator=(const Mover&) = delete;
    // Unlinks the node from its grid and deletes it.
    virtual ~Mover();

    // Stores the integer position and radius; creates the node if there is none and places it, without
    // entering any list (the body becomes visible to searches at its next updateCell).
    virtual void initCollision(float newX, float newY, float newRadius);
    // The first body of the grid that this one touches, or none: own cell, its ancestors, then its subtree.
    virtual Mover* findHit(CellList& grid);
    // other if it touches this body (circle test, look-ahead for fast bodies, then the outline test).
    virtual Mover* hitTest(Mover* other);
    // (x - radius/2, y - radius/2, 2 radius, 2 radius), truncated.
    virtual std::array<int, 4> getBounds() const;
    // Copies the owner's position; inside x 40..1200, y 40..880 the node re-enters the grid at its new cell.
    virtual void updateCell(CellList& grid);
    virtual float getX() const = 0;
    virtual float getY() const = 0;
    virtual float getSpeed() const { return 0.0f; }
    // Direction of motion in turns.
    virtual double getAngle() const { return 0.0; }
    // Rotation of the sprite in turns.
    virtual double getDrawAngle() const { return 0.0; }
    virtual Mover* self() { return this; }
    // The hit shape of a single picture; tried first.
    virtual std::shared_ptr<ImageElementEx> getImage() const;
    // The hit shape of a bullet sheet (its first image); used when there is no single picture.
    virtual std::shared_ptr<ImageBulletElementEx> getBulletImage() const;

    // Unlinks and deletes the node; the body leaves its grid until the next initCollision.
    void releaseCell();

    // Hit radius in pixels.
    float radius = 0.0f;
    // This body's node in a collision grid, or none.
    std::unique_ptr<Cell> cell;

  private:
    void searchSubtree(CellList& grid, int index, Mover*& found);
    Mover* searchCell(CellList& grid, int index);
    // The outline test of this body against other at their current positions.
    Mover* preciseTest(Mover* other);
    // The shape the outline test uses: the picture, or else the bullet sheet.
    std::shared_ptr<const ImageElement> hitShape() const;
};
