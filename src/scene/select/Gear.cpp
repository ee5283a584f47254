#include "scene/select/Gear.h"

Gear::Gear(int x, int y)
{
    clear();
    this->x = static_cast<float>(x);
    this->y = static_cast<float>(y);
}
