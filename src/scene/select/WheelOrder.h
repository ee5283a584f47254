#pragma once

#include <vector>

class NewMusic;

// The orders the song wheel can show its songs in, as Tab cycles them; the numbers are their places in
// Settings::kWheelOrders, the names settings.ini gives them.
enum class WheelOrder {
    // By name in natural order: the song numbers' own order, the wheel's as it always was.
    name = 0,
    // Shortest first; songs whose length is not known yet last.
    length = 1,
    // Highest best level first (PERFECT above CONGRATULATIONS at a level); songs never played last.
    bestLevel = 2,
    // Most plays first.
    mostPlayed = 3,
    // Most recently played first; songs never played last.
    lastPlayed = 4,
    // The newest files first, by their modification time.
    recentlyAdded = 5,
};

namespace wheelOrder
{

constexpr int kCount = 6;

// The order Tab turns to after this one.
WheelOrder next(WheelOrder order);
// What the top of the wheel screen calls the order.
const char* label(WheelOrder order);
// Every song number of the library in this order, songs alike in it kept in name order.
std::vector<int> songs(WheelOrder order, NewMusic& music);

} // namespace wheelOrder
