#include "object/PhyOrders.h"

#include "object/Object.h"

namespace
{

// start - (velocity t - 0.5 accel t t), the products taken left to right in T's precision.
template <typename T> T decelerated(T start, T velocity, T accel, T t)
{
    return start - (velocity * t - static_cast<T>(0.5) * accel * t * t);
}

} // namespace

OrderPhyMove::OrderPhyMove(int frames, float accelX, float velocityX, float startX, float accelY,
                           float velocityY, float startY)
    : frames(frames), accelX(accelX), velocityX(velocityX), startX(startX), accelY(accelY),
      velocityY(velocityY), startY(startY)
{
}

bool OrderPhyMove::run(const std::shared_ptr<Object>& object)
{
    const float t = static_cast<float>(counter);
    object->x = decelerated(startX, velocityX, accelX, t);
    object->y = decelerated(startY, velocityY, accelY, t);
    ++counter;
    return counter < frames;
}

OrderPhyExRate::OrderPhyExRate(int frames, double accel, double velocity, double start)
    : frames(frames), accel(accel), velocity(velocity), start(start)
{
}

bool OrderPhyExRate::run(const std::shared_ptr<Object>& object)
{
    object->exRate = decelerated(start, velocity, accel, static_cast<double>(counter));
    ++counter;
    return counter < frames;
}

OrderPhyRota::OrderPhyRota(int frames, double accel, double velocity, double start)
    : frames(frames), accel(accel), velocity(velocity), start(start)
{
}

bool OrderPhyRota::run(const std::shared_ptr<Object>& object)
{
    object->drawAngle = decelerated(start, velocity, accel, static_cast<double>(counter));
    ++counter;
    return counter < frames;
}
