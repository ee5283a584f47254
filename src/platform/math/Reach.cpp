#include <cmath>

#include "platform/math/PlayMath.h"

namespace playmath
{

bool reaches(float squared, float distance)
{
    // The square root is one of the basic operations, correctly rounded everywhere.
    return std::sqrt(squared) >= distance;
}

} // namespace playmath
