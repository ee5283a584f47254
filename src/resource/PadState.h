#pragma once

#include "resource/PadButton.h"

#include <array>
#include <cstddef>

// The held-frame counts of the logical buttons at one moment: 1 pressed this frame, above 0 held, 0 up.
struct PadState {
    std::array<int, kPadButtonCount> counts{};

    int get(PadButton button) const { return counts[static_cast<std::size_t>(button)]; }
    void set(PadButton button, int frames) { counts[static_cast<std::size_t>(button)] = frames; }
};
