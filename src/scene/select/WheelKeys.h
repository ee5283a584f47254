#pragma once

#include <string>

// The song wheel's ways to find a song beside turning, on keys and joypad buttons the wheel's own buttons
// (up, down, decide, escape) do not use. A key or button the player bound to one of those keeps that
// meaning only.
enum class WheelAction {
    none,
    // `/` or F3; pad Y.
    search,
    // Page Up, Page Down; pad left and right shoulder.
    previousInitial,
    nextInitial,
    // Home, End; d-pad left and right.
    first,
    last,
    // R; pad X.
    random,
    // Tab; pad Start.
    sort,
};

namespace wheelKeys
{

// The action pressed in this frame; none when none was (the first of them when several were).
WheelAction pressed();
// The line on the wheel screen naming these keys and buttons.
const std::string& hint();

} // namespace wheelKeys
