#pragma once

#include <memory>

#include "object/ObjectOrderTask.h"

// Sets the draw angle to (counter mod 1000) / 1000 turns on every third run; never finishes.
class OrderRota : public ObjectOrderTask
{
  public:
    bool run(const std::shared_ptr<Object>& object) override;

    int counter = 0;
};

// Kills the object (alive false) once it has run limit times, and finishes.
class OrderErase : public ObjectOrderTask
{
  public:
    explicit OrderErase(int frames);
    bool run(const std::shared_ptr<Object>& object) override;

    int limit;
    int counter = 0;
};

// Sets the object's speed and finishes at once.
class OrderChangeSpeed : public ObjectOrderTask
{
  public:
    explicit OrderChangeSpeed(float newSpeed);
    bool run(const std::shared_ptr<Object>& object) override;

    float speed;
};
