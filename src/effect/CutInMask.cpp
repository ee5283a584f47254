/*
 * Writes the mask at whole pixels, dropping the position's fraction.
 */
#include "effect/CutInMask.h"

#include "platform/video/Mask.h"

void CutInMask::draw()
{
    platform::DrawMask(static_cast<int>(x), static_cast<int>(y), graphHandle, platform::DX_MASKTRANS_NONE);
}
