#pragma once

#include <memory>

#include "object/Mover.h"
#include "object/Object.h"

class CellList;
struct ImageElementEx;

// Where the boss is in its current phase.
enum class BossState {
    // Not yet fighting: the next update starts the first phase.
    enteringPhase = 0,
    // Announcing the phase while gliding to the attack position; the pattern is chosen here.
    intro = 1,
    // Firing the phase's pattern until its hit points run out.
    attack = 2,
};

// The opponent of a play: it fights a fixed sequence of phases, each an intro and an attack with its hit
// points.
class Boss : public Object, public Mover
{
  public:
    using Object::x;
    using Object::y;

    // At (startX, startY) with the sprite of boss index, registered for collisions with the sprite's hit
    // shape.
    Boss(float startX, float startY, int index);

    // One frame of the phase machine and the boss's orders; re-enters the shots' grid.
    bool update(CellList& shotGrid);
    // The hit-point ring gauge (while there are hit points) and the sprite.
    void draw();
    bool isAttacking() const { return state == BossState::attack; }

    float getX() const override { return Object::x; }
    float getY() const override { return Object::y; }
    std::shared_ptr<ImageElementEx> getImage() const override { return image; }

    BossState state = BossState::enteringPhase;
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

  private:
    // The next phase's intro, with a glide to the attack position.
    void startNextPhase();
    // Picks this phase's pattern among the definition's candidates.
    void choosePattern();
};
