#pragma once

// Menu movement read from the logical buttons: a fresh press moves once, a button held on moves again
// every few frames, so long ranges are crossed without a press per step.
namespace menuKeys
{

// -1 for Up, 1 for Down, 0 for neither this frame.
int vertical();
// -1 for Left, 1 for Right, 0 for neither this frame.
int horizontal();
// True on a fresh press of a key, and every few frames while it stays held (held-frame count).
bool repeats(int frames);

} // namespace menuKeys
