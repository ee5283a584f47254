#include "object/Object.h"

#include "object/ObjectOrder.h"
#include "object/ObjectOrderTask.h"

Object::Object() = default;

Object::~Object() = default;

bool Object::runOrders()
{
    if (orders.empty())
        return true;
    // Taken once for the whole list (every effect and bullet runs its list each frame): it also keeps this
    // object alive until the last entry has run, whatever an order does to its owners.
    const std::shared_ptr<Object> self = shared_from_this();
    std::size_t position = 0;
    while (position < orders.size()) {
        // No judge or order changes its object's list, so the entry stays put while it runs.
        ObjectOrder& entry = *orders[position];
        const bool keep = entry.judge->run(self) ? entry.order->run(self) : true;
        if (keep)
            ++position;
        else
            orders.erase(orders.begin() + static_cast<std::ptrdiff_t>(position));
    }
    return true;
}

void Object::clear()
{
    x = 0.0f;
    y = 0.0f;
    centerX = 0.0f;
    centerY = 0.0f;
    speed = 0.0f;
    angle = 0.0;
    drawAngle = 0.0;
    exRate = 0.0;
    width = 0;
    height = 0;
    blendMode = 0;
    blendParam = 255;
    frameCount = -1;
    alive = false;
    indestructible = false;
    orders.clear();
}
