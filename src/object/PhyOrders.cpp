/*
 * Sets an object's position, scale or sprite angle along a slowing curve, one point per run. Each
 * order counts its own runs and works the value out afresh from the start, overwriting whatever
 * was there.
 */
#include "object/PhyOrders.h"

#include "object/Object.h"

namespace
{

// start - (velocity t - 0.5 accel t t), the products taken left to right in T's precision.
template <typename T> T decelerated(T start, T velocity, T accel, T t)
{
    // Start 100, velocity 10, accel 1 and t 4 give 100 - (40 - 8) = 68.
    return start - (velocity * t - static_cast<T>(0.5) * accel * t * t);
}

} // namespace

OrderPhyMove::OrderPhyMove(int runs, float ax, float vx, float x0, float ay, float vy, float y0)
    : frames(runs), accelX(ax), velocityX(vx), startX(x0), accelY(ay), velocityY(vy), startY(y0)
{
}

bool OrderPhyMove::run(const std::shared_ptr<Object>& object)
{
    const float t = static_cast<float>(counter);
    object->x = decelerated(startX, velocityX, accelX, t);
    object->y = decelerated(startY, velocityY, accelY, t);
    ++counter;
    // With frames 10 the runs use t 0 to 9; with 0 or less there is still one run.
    return counter < frames;
}

OrderPhyExRate::OrderPhyExRate(int runs, double a, double v, double s0)
    : frames(runs), accel(a), velocity(v), start(s0)
{
}

bool OrderPhyExRate::run(const std::shared_ptr<Object>& object)
{
    object->exRate = decelerated(start, velocity, accel, static_cast<double>(counter));
    ++counter;
    return counter < frames;
}

OrderPhyRota::OrderPhyRota(int runs, double a, double v, double s0)
    : frames(runs), accel(a), velocity(v), start(s0)
{
}

bool OrderPhyRota::run(const std::shared_ptr<Object>& object)
{
    object->drawAngle = decelerated(start, velocity, accel, static_cast<double>(counter));
    ++counter;
    return counter < frames;
}
