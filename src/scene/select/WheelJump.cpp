#include "scene/select/WheelJump.h"

#include "scene/select/WheelList.h"

#include <vector>

namespace wheelJump
{

namespace
{

// The place `steps` on from `place` round the ring of n.
int wrapped(int place, int steps, int n)
{
    return ((place + steps) % n + n) % n;
}

// The first place from `place` moving by `step` whose initial differs from `initial`; -1 when every place
// has it.
int firstOther(const WheelList& list, int place, int step, std::string_view initial)
{
    const int n = list.size();
    for (int k = 1; k < n; ++k) {
        const int at = wrapped(place, k * step, n);
        if (list.initialAt(at) != initial)
            return at;
    }
    return -1;
}

} // namespace

int byInitial(const WheelList& list, int place, bool forwards)
{
    const int n = list.size();
    if (n == 0)
        return place;
    const int other = firstOther(list, place, forwards ? 1 : -1, list.initialAt(place));
    if (other < 0)
        return wrapped(place, forwards ? kSameInitialStep : -kSameInitialStep, n);
    if (forwards)
        return other;
    // Back to where the letter before this one starts.
    return wrapped(firstOther(list, other, -1, list.initialAt(other)), 1, n);
}

int randomPlace(const WheelList& list, int place, const std::function<bool(int song)>& unreadable,
                std::mt19937& random)
{
    std::vector<int> places;
    for (int at = 0; at < list.size(); ++at) {
        if (at != place && !unreadable(list.songAt(at)))
            places.push_back(at);
    }
    if (places.empty())
        return -1;
    std::uniform_int_distribution<std::size_t> pick(0, places.size() - 1);
    return places[pick(random)];
}

} // namespace wheelJump
