#pragma once

#include <memory>

#include "object/Mover.h"
#include "object/Object.h"

class CellList;
struct PadState;
struct ImageBulletElementEx;

// The player's character: steered inside the play area, hit only at its very centre (the small-bullet
// shape), with four lives and a spell of invincibility after each loss.
class Player : public Object, public Mover
{
  public:
    static constexpr int kInControl = 0;
    // Losing a life and coming back; set by the collision handler together with frameCount 0.
    static constexpr int kHit = 1;

    using Object::x;
    using Object::y;

    // At (640, 768) with 4 lives, registered for collisions with the small-bullet hit shape.
    Player();

    // One frame of movement, animation, the loss sequence and invincibility, steered by the held counts of
    // the direction buttons and slow; re-enters the enemies' grid.
    bool update(CellList& enemyGrid, const PadState& pad);
    // The body (blinking while invincible) and the turning hit mark (solid while slow is held now).
    void draw();
    // True in the first play frame after the collision handler put the player into its hit state: the
    // handler sets frameCount 0, and the player's own update of the next frame has just raised it to 1.
    bool justHit() const { return state == kHit && frameCount == 1; }

    float getX() const override { return Object::x; }
    float getY() const override { return Object::y; }
    float getSpeed() const override { return speed; }
    std::shared_ptr<ImageBulletElementEx> getBulletImage() const override { return hitImage; }

    // 0 in control, 1 hit (losing a life and coming back).
    int state = kInControl;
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

  private:
    // Moves by the held directions (a third as far while slow is held), then animates the body.
    void steer(int left, int up, int right, int down, int slow);
    // Chooses the body image from the held direction counts.
    void animate(int left, int up, int right, int down);
    // The loss: below the screen, a wait, then a slow rise until control returns.
    void comeBack(int heldDirections);
};
