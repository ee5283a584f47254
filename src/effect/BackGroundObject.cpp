#include "effect/BackGroundObject.h"

BackGroundObject::BackGroundObject(int graphHandle)
{
    clear();
    this->graphHandle = graphHandle;
}
