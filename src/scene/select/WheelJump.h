#pragma once

#include <functional>
#include <random>
#include <string_view>

class WheelList;

// Where the wheel's jumps land, as places of a WheelList. They turn the ring in one move however far they go.
namespace wheelJump
{

// How many songs a letter jump moves when every song shown starts with the same letter.
constexpr int kSameInitialStep = 10;

// Page Down (forwards) or Page Up: the first song of the next initial letter after `place`, or of the one
// before its own; kSameInitialStep songs on (wrapping round the ends) when all songs share one initial.
int byInitial(const WheelList& list, int place, bool forwards);

// A place other than `place` whose song is not known to be unreadable, picked by `random`; -1 when there is
// none.
int randomPlace(const WheelList& list, int place, const std::function<bool(int song)>& unreadable,
                std::mt19937& random);

} // namespace wheelJump
