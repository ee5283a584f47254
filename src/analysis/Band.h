#pragma once

// The spectrum bands that trigger the boss's volleys: five bands of 3276 bins each from the lowest bin
// up; the top four bins of the 16384 belong to none.
namespace band
{

constexpr int kCount = 5;
constexpr int kWidth = 3276;

// The first bin of band j.
constexpr int firstBin(int j)
{
    return j * kWidth;
}

} // namespace band
