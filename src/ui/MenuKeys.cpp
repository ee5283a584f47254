#include "ui/MenuKeys.h"

#include "resource/Pad.h"

namespace menuKeys
{

namespace
{

// A third of a second before a held button repeats, then fifteen steps a second.
constexpr int kRepeatDelay = 20;
constexpr int kRepeatInterval = 4;

int direction(PadButton less, PadButton more)
{
    const Pad& pad = Pad::getInstance();
    if (repeats(pad.get(less)))
        return -1;
    return repeats(pad.get(more)) ? 1 : 0;
}

} // namespace

bool repeats(int frames)
{
    return frames == 1 || (frames > kRepeatDelay && (frames - kRepeatDelay) % kRepeatInterval == 0);
}

int vertical()
{
    return direction(PadButton::up, PadButton::down);
}

int horizontal()
{
    return direction(PadButton::left, PadButton::right);
}

} // namespace menuKeys
