#pragma once

// How far a play of a song went.
struct PlayMark {
    // The boss phase reached (the result panel's "Lv").
    int level = 0;
    // Every phase won without losing a life, or every phase won.
    bool perfect = false;
    bool congratulations = false;

    // PERFECT above CONGRATULATIONS above the level alone.
    bool beats(const PlayMark& other) const;
};
