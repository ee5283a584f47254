#pragma once

// Why the store did not keep a play, for the player: what they can do about it differs.
enum class StoreFault {
    none,
    // No store this run: its file or folder could not be opened or made.
    unavailable,
    // Another program (a second game) held the file past the busy wait.
    busy,
    readOnly,
    full,
    other,
};
