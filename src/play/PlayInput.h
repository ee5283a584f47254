#pragma once

#include "resource/PadState.h"

// Everything a play frame takes from outside the play: the held counts of the logical buttons (the play
// reads the four directions, decide and slow) and the song's play position, in samples, that the frame's
// spectrum analysis reads. The same inputs, frame after frame, give the same play.
struct PlayInput {
    PadState pad;
    // -1 when the song has no playable sound.
    long long songPosition = 0;

    // The buttons as the frame loop sampled them this frame, and where the play's song stands now.
    static PlayInput sample();
};
