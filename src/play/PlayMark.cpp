/*
 * Compares marks by one number: level 9 perfect gives 29, level 10 alone 30.
 */
#include "play/PlayMark.h"

namespace
{

int rank(const PlayMark& mark)
{
    return mark.level * 3 + (mark.perfect ? 2 : mark.congratulations ? 1 : 0);
}

} // namespace

bool PlayMark::beats(const PlayMark& other) const
{
    return rank(*this) > rank(other);
}
