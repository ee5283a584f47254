/*
 * Fills the two slots of an ObjectOrder, judge and order; each setter replaces what its slot held.
 * The glide setters reduce a start, a target and a duration to a deceleration and a starting
 * speed, so nothing has to be solved again while the order runs. Distances are start minus target,
 * so a move towards larger values gets negative coefficients.
 */
#include "bullet/ObjectOrder.h"

#include "bullet/FadeOrders.h"
#include "bullet/FrameOrders.h"
#include "bullet/Judges.h"
#include "bullet/PhyOrders.h"
#include "object/Object.h"

namespace {

constexpr int kExRateFrames = 60;
constexpr int kRotaFrames = 10;

} // namespace

void ObjectOrder::setJudgeNone()
{
    judge = std::make_shared<JudgeNone>();
}

void ObjectOrder::setJudgeAfterTime(int frames)
{
    judge = std::make_shared<JudgeAfterTime>(frames);
}

void ObjectOrder::setJudgeBossDeath(const std::shared_ptr<Boss>& boss)
{
    judge = std::make_shared<JudgeBossDeath>(boss);
}

void ObjectOrder::setOrderRota()
{
    order = std::make_shared<OrderRota>();
}

void ObjectOrder::setOrderErase(int frames)
{
    order = std::make_shared<OrderErase>(frames);
}

void ObjectOrder::setOrderChangeSpeed(float speed)
{
    order = std::make_shared<OrderChangeSpeed>(speed);
}

// The start is the object's position at this call, not when the order begins to run. Gliding x
// from 300 to 100 in 20 frames doubles the distance to 400, giving a deceleration of 1 and a
// starting speed of 20; 20 * 20 / 2 covers the 200.
void ObjectOrder::setOrderPhyMove(float targetX, float targetY, int frames, const std::shared_ptr<Object>& object)
{
    // Twice the distance: the glide starts at twice the average speed and slows to zero.
    const float distanceX = (object->x - targetX) * 2.0f;
    const float distanceY = (object->y - targetY) * 2.0f;
    const float framesF = static_cast<float>(frames);
    // The product is taken in int, so frames must stay at or below 46340, and above zero for the
    // divisions.
    const float framesSquared = static_cast<float>(frames * frames);
    order = std::make_shared<OrderPhyMove>(frames, distanceX / framesSquared, distanceX / framesF, object->x,
                                           distanceY / framesSquared, distanceY / framesF, object->y);
}

void ObjectOrder::setOrderPhyExRate(double from, double to)
{
    const double distance = (from - to) * 2.0;
    order = std::make_shared<OrderPhyExRate>(kExRateFrames, distance / (kExRateFrames * kExRateFrames),
                                             distance / kExRateFrames, from);
}

void ObjectOrder::setOrderPhyRota(double target, const std::shared_ptr<Object>& object)
{
    const double start = object->drawAngle;
    // Plain difference with no wrap: from 0.9 to 0.1 the sprite turns back 0.8, not forward 0.2.
    const double distance = (start - target) * 2.0;
    order = std::make_shared<OrderPhyRota>(kRotaFrames, distance / (kRotaFrames * kRotaFrames),
                                           distance / kRotaFrames, start);
}

void ObjectOrder::setOrderTransparency(int frames, const std::shared_ptr<Object>& object)
{
    // The current value is spread over the frames, which must not be zero: 240 over 60 gives steps
    // of 4.
    order = std::make_shared<OrderTransparency>(object->blendParam / frames, object->blendParam, frames);
}

void ObjectOrder::setOrderAppear(int frames, const std::shared_ptr<Object>& object)
{
    // Only the remainder up to kOpaque is spread, so an object already there gets a step of zero.
    order = std::make_shared<OrderAppear>((OrderAppear::kOpaque - object->blendParam) / frames, object->blendParam, frames);
}
