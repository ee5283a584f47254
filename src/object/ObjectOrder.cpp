/*
 * Fills the entries of an object's order list, each a judge that says when and an order that says
 * what. appendOrder adds an empty entry, and one judge setter and one order setter must fill it
 * before the next Object::runOrders, which uses both without a check. Setters that take the object
 * read its state at the time of the call, so a change made while the judge still holds the order
 * back is not taken into account.
 */
#include "object/ObjectOrder.h"

#include "object/FadeOrders.h"
#include "object/FrameOrders.h"
#include "object/Judges.h"
#include "object/Object.h"
#include "object/OrderStorage.h"
#include "object/PhyOrders.h"

namespace
{

constexpr int kExRateFrames = 60;
constexpr int kRotaFrames = 10;

} // namespace

// The reference stays good while the list grows, since the list holds pointers; it ends when the
// entry is removed and nothing else owns it.
ObjectOrder& appendOrder(Object& object)
{
    object.orders.push_back(orderstorage::make<ObjectOrder>());
    return *object.orders.back();
}

void ObjectOrder::setJudgeNone()
{
    // The judge keeps no state, so every entry shares one: most entries of the play have it, and a shared
    // one costs neither an allocation per entry nor a cache miss per run.
    static const std::shared_ptr<JudgeNone> shared = std::make_shared<JudgeNone>();
    judge = shared;
}

// The judge counts from -1, so frames of 10 holds the order back for 11 updates.
void ObjectOrder::setJudgeAfterTime(int frames)
{
    judge = orderstorage::make<JudgeAfterTime>(frames);
}

void ObjectOrder::setOrderRota()
{
    order = orderstorage::make<OrderRota>();
}

void ObjectOrder::setOrderErase(int frames)
{
    order = orderstorage::make<OrderErase>(frames);
}

void ObjectOrder::setOrderChangeSpeed(float speed)
{
    order = orderstorage::make<OrderChangeSpeed>(speed);
}

void ObjectOrder::setOrderPhyMove(float targetX, float targetY, int frames,
                                  const std::shared_ptr<Object>& object)
{
    // Twice the distance: the glide starts at twice the average speed and slows to zero.
    const float distanceX = (object->x - targetX) * 2.0f;
    // Moving from 200 to 100 in 10 frames gives a doubled distance of 200, hence a slowdown of 2
    // and a starting speed of 20 per frame.
    const float distanceY = (object->y - targetY) * 2.0f;
    const float framesF = static_cast<float>(frames);
    // The square is formed in int, so frames must not exceed 46340.
    const float framesSquared = static_cast<float>(frames * frames);
    order =
        orderstorage::make<OrderPhyMove>(frames, distanceX / framesSquared, distanceX / framesF, object->x,
                                         distanceY / framesSquared, distanceY / framesF, object->y);
}

// The start is the argument, not the object's current exRate.
void ObjectOrder::setOrderPhyExRate(double from, double to)
{
    const double distance = (from - to) * 2.0;
    order = orderstorage::make<OrderPhyExRate>(kExRateFrames, distance / (kExRateFrames * kExRateFrames),
                                               distance / kExRateFrames, from);
}

void ObjectOrder::setOrderPhyRota(double target, const std::shared_ptr<Object>& object)
{
    const double start = object->drawAngle;
    // The difference is not wrapped to the shorter way round: 0.9 to 0.1 counts as 0.8 turns, not
    // 0.2.
    const double distance = (start - target) * 2.0;
    order = orderstorage::make<OrderPhyRota>(kRotaFrames, distance / (kRotaFrames * kRotaFrames),
                                             distance / kRotaFrames, start);
}

void ObjectOrder::setOrderTransparency(int frames, const std::shared_ptr<Object>& object)
{
    // Whole division: 255 over 10 frames steps by 25, but over 300 frames by 0, which leaves the
    // object as it was. frames must not be zero.
    order = orderstorage::make<OrderTransparency>(object->blendParam / frames, object->blendParam, frames);
}

void ObjectOrder::setOrderAppear(int frames, const std::shared_ptr<Object>& object)
{
    // From 55 over 10 frames the step is 200 / 10 = 20. With more frames than levels left to climb
    // it is 0, and the object jumps to opaque on the last run.
    order = orderstorage::make<OrderAppear>((OrderAppear::kOpaque - object->blendParam) / frames,
                                            object->blendParam, frames);
}
