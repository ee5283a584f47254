#pragma once

#include <memory>

#include "object/Mover.h"
#include "object/Object.h"

class CellList;
struct PadState;
struct ImageBulletElementEx;

// Whether the player steers or is playing out the loss of a life.
enum class PlayerState {
    // Steered by the input; shoots while decide is held.
    inControl = 0,
    // Losing a life and coming back; set by the collision handler together with frameCount 0.
    hit = 1,
};

// How the body images run: the loop of the current direction, or a turn into it or back to still.
enum class PlayerAnimation {
    // The current direction's loop images.
    loop = 0,
    // Turning from still towards the direction newly pressed.
    turning = 1,
    // Turning from the direction back to still once nothing is held.
    turningBack = 2,
};

// The player's character: steered inside the play area, hit only at its very centre (the small-bullet
// shape), with four lives and a spell of invincibility after each loss.
class Player : public Object, public Mover
{
  public:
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
    bool justHit() const { return state == PlayerState::hit && frameCount == 1; }

    float getX() const override { return Object::x; }
    float getY() const override { return Object::y; }
    float getSpeed() const override { return speed; }
    std::shared_ptr<ImageBulletElementEx> getBulletImage() const override { return hitImage; }

    PlayerState state = PlayerState::inControl;
    int lives = 4;
    // Index of the body image drawn.
    int bodyFrame = 0;
    // Base index of the current body animation: 0 still, 3 left, 6 right, 9 down, 12 up.
    int direction = 0;
    PlayerAnimation animState = PlayerAnimation::loop;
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
