/*
 * Fades an object linearly by whole steps and answers false on the run that ends the fade.
 */
#include "object/FadeOrders.h"

#include "object/Object.h"

OrderTransparency::OrderTransparency(int stepPerRun, int start, int runs)
    : step(stepPerRun), base(start), frames(runs)
{
}

bool OrderTransparency::run(const std::shared_ptr<Object>& object)
{
    // From 255 with step 25, ten runs end at 255 - 225 = 30.
    object->blendParam = base - step * counter;
    ++counter;
    return counter < frames;
}

OrderAppear::OrderAppear(int stepPerRun, int start, int runs) : step(stepPerRun), base(start), frames(runs) {}

bool OrderAppear::run(const std::shared_ptr<Object>& object)
{
    object->blendParam = step * counter + base;
    ++counter;
    // The whole steps can stop short of opaque, so the last run overwrites the sum.
    if (counter >= frames) {
        object->blendParam = kOpaque;
        return false;
    }
    return true;
}
