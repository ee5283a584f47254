/*
 * Each order here writes one field of the object it is run on: its draw angle, alive flag or
 * speed.
 */
#include "object/FrameOrders.h"

#include "object/Object.h"

namespace
{

// The draw angle steps every third run and wraps after 1000 runs (one turn).
constexpr int kRotaStepRuns = 3;
constexpr int kRotaRunsPerTurn = 1000;
constexpr double kRotaTurnsPerRun = 0.001;

} // namespace

bool OrderRota::run(const std::shared_ptr<Object>& object)
{
    // Counter 999 writes 0.999 turns and the next write, at 1002, gives 0.002.
    if (counter % kRotaStepRuns == 0)
        object->drawAngle = (counter % kRotaRunsPerTurn) * kRotaTurnsPerRun;
    ++counter;
    return true;
}

OrderErase::OrderErase(int frames) : limit(frames) {}

bool OrderErase::run(const std::shared_ptr<Object>& object)
{
    // The test precedes the count, so a limit of 3 passes three runs and kills on the fourth.
    if (counter >= limit) {
        object->alive = false;
        return false;
    }
    ++counter;
    return true;
}

OrderChangeSpeed::OrderChangeSpeed(float newSpeed) : speed(newSpeed) {}

bool OrderChangeSpeed::run(const std::shared_ptr<Object>& object)
{
    object->speed = speed;
    return false;
}
