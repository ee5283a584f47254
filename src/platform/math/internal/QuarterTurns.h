#pragma once
// A float angle as a whole number of quarter turns and what remains: |x| = n pi/2 + r, |r| <= pi/4 (a hair
// more where the nearest n is a tie).
#include "platform/math/internal/DoubleDouble.h"

namespace playmath
{

// The quick reduction of a finite ax > pi/4: false when it cannot give r to about 2^-50 of itself (r very
// near 0 for a large ax), and then reduceAccurately must be used.
bool reduceQuickly(float ax, int* quarters, double* r);

// The reduction to about 2^-100 of r, for every finite ax > pi/4.
void reduceAccurately(float ax, int* quarters, DoubleDouble* r);

} // namespace playmath
