#pragma once

#include <memory>

#include "bullet/ObjectOrder.h"
#include "object/Object.h"

// Appends an empty order entry to the object and answers it, ready for one judge and one order setter.
inline ObjectOrder& appendOrder(Object& object)
{
    object.orders.push_back(std::make_shared<ObjectOrder>());
    return *object.orders.back();
}
