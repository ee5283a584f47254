#include "object/FadeOrders.h"

#include "object/Object.h"

OrderTransparency::OrderTransparency(int step, int base, int frames) : step(step), base(base), frames(frames)
{
}

bool OrderTransparency::run(const std::shared_ptr<Object>& object)
{
    object->blendParam = base - step * counter;
    ++counter;
    return counter < frames;
}

OrderAppear::OrderAppear(int step, int base, int frames) : step(step), base(base), frames(frames) {}

bool OrderAppear::run(const std::shared_ptr<Object>& object)
{
    object->blendParam = step * counter + base;
    ++counter;
    if (counter >= frames) {
        object->blendParam = kOpaque;
        return false;
    }
    return true;
}
