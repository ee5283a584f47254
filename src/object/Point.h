#pragma once

#include <climits>

// An integer position on the logical screen.
struct Point {
    int x = 0;
    int y = 0;
};

// Truncates towards zero. A value with no int counterpart (not a number, or beyond the int range) gives
// INT_MIN, as the processor's own conversion does, instead of undefined behaviour.
inline int truncateToInt(float value)
{
    constexpr float kLimit = 2147483648.0f;
    if (!(value >= -kLimit && value < kLimit))
        return INT_MIN;
    return static_cast<int>(value);
}
