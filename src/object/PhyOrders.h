#pragma once

#include <memory>

#include "object/ObjectOrderTask.h"

// Moves the object on a uniformly decelerating path: at run t, position = start - (velocity t - accel t^2 /
// 2), in single precision; finishes after frames runs.
class OrderPhyMove : public ObjectOrderTask
{
  public:
    OrderPhyMove(int runs, float ax, float vx, float x0, float ay, float vy, float y0);
    bool run(const std::shared_ptr<Object>& object) override;

    int counter = 0;
    int frames;
    float accelX;
    float velocityX;
    float startX;
    float accelY;
    float velocityY;
    float startY;
};

// Scales the object on a uniformly decelerating curve (double precision); finishes after frames runs.
class OrderPhyExRate : public ObjectOrderTask
{
  public:
    OrderPhyExRate(int runs, double a, double v, double s0);
    bool run(const std::shared_ptr<Object>& object) override;

    int counter = 0;
    int frames;
    double accel;
    double velocity;
    double start;
};

// Turns the object's sprite on a uniformly decelerating curve (double precision); finishes after frames runs.
class OrderPhyRota : public ObjectOrderTask
{
  public:
    OrderPhyRota(int runs, double a, double v, double s0);
    bool run(const std::shared_ptr<Object>& object) override;

    int counter = 0;
    int frames;
    double accel;
    double velocity;
    double start;
};
