#pragma once

// The logical buttons the scenes read; the keyboard and the joypad both drive them.
enum class PadButton : int {
    left = 0,
    up = 1,
    right = 2,
    down = 3,
    decide = 4,
    x = 5,
    slow = 6,
    escape = 7,
    c = 8,
};

constexpr int kPadButtonCount = 9;
