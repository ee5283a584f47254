/*
 * Steps the line's glide and advances the count behind its scroll.
 */
#include "effect/CutInMagicLine.h"

bool CutInMagicLine::update()
{
    runOrders();
    ++frameCount;
    return true;
}
