#pragma once

#include <memory>

class Object;
class ObjectOrderTask;

// One scheduled instruction of an object: a judge that decides when, and an order that acts and says when
// it has finished. Attach by appending an empty entry, then calling one judge setter (one of these, or
// setJudgeBossDeath beside the boss) and one order setter. Each setter replaces (and releases) what its
// slot held.
class ObjectOrder
{
  public:
    // Always true.
    void setJudgeNone();
    // False on the first frames + 1 runs, true from then on.
    void setJudgeAfterTime(int frames);

    // Turns the object once per 1000 updates, in steps made every third update; never finishes.
    void setOrderRota();
    // Kills the object on its run number frames + 1.
    void setOrderErase(int frames);
    // Sets the speed once.
    void setOrderChangeSpeed(float speed);
    // Glides from the object's position towards the target over frames updates, slowing down uniformly.
    void setOrderPhyMove(float targetX, float targetY, int frames, const std::shared_ptr<Object>& object);
    // Scales from `from` towards `to` over 60 updates, slowing down.
    void setOrderPhyExRate(double from, double to);
    // Turns the sprite from its draw angle towards target over 10 updates, slowing down.
    void setOrderPhyRota(double target, const std::shared_ptr<Object>& object);
    // Fades the object out over frames updates.
    void setOrderTransparency(int frames, const std::shared_ptr<Object>& object);
    // Fades the object in over frames updates, ending exactly at 255.
    void setOrderAppear(int frames, const std::shared_ptr<Object>& object);

    std::shared_ptr<ObjectOrderTask> judge;
    std::shared_ptr<ObjectOrderTask> order;
};

// Appends an empty entry to the object's order list and answers it, ready for one judge and one order setter.
ObjectOrder& appendOrder(Object& object);
