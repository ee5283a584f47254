/*
 * Clears the inherited state first, then takes the movie's handle.
 */
#include "effect/BackGroundObject.h"

BackGroundObject::BackGroundObject(int handle)
{
    clear();
    graphHandle = handle;
}
