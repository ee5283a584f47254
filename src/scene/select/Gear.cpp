/*
 * Clears the object's state first, then places the gear.
 */
#include "scene/select/Gear.h"

Gear::Gear(int atX, int atY)
{
    clear();
    x = static_cast<float>(atX);
    y = static_cast<float>(atY);
}
