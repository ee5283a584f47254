/*
 * Runs an element's orders and draws its picture, converting drawAngle from turns to radians.
 */
#include "effect/CutInObject.h"

#include "platform/video/Graphics.h"

CutInObject::CutInObject()
{
    clear();
}

bool CutInObject::update()
{
    runOrders();
    return true;
}

void CutInObject::draw()
{
    platform::DrawRotaGraph2F(x, y, centerX, centerY, exRate, drawAngle * kTwoPi, graphHandle, true, false);
}
