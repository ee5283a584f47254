#pragma once

#include <memory>

class Object;

// Base of judges and orders. A judge's run answers whether its order may act now; an order's run acts
// once on the object and answers whether the entry stays for the next update.
// Neither ever changes the object's order list: the list runs its entries in place.
class ObjectOrderTask
{
  public:
    virtual ~ObjectOrderTask() = default;
    virtual bool run(const std::shared_ptr<Object>& object) = 0;
};
