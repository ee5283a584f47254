#include "effect/CutInObject.h"

#include "platform/Graphics.h"

namespace {

// Turns to radians with the single-precision value of 2 pi, as every angle handed to the platform.
constexpr double kTurn = 6.2831855f;

} // namespace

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
    platform::DrawRotaGraph2F(x, y, centerX, centerY, exRate, drawAngle * kTurn, graphHandle, true, false);
}
