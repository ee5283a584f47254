#pragma once

#include <string>

// Songs a test can put into its play folder.
enum class FixtureSong {
    // A file the decoder rejects: the play runs in silence and the analysis never sees a rise.
    undecodable,
    // A synthesised song whose five spectrum bands swell and fade on staggered cycles.
    energy,
};

// Moves the process into a fresh folder of its own holding the built game's dat/ and a PlayList/ with this
// one song (song number 0), so the song library scans it on its first use. Call it before anything
// touches the song library; later calls in the same process do nothing. The folder is removed at exit.
void enterPlayFolder(FixtureSong song);
