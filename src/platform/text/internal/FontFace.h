#pragma once

#include <SDL_ttf.h>

#include <memory>
#include <string>
#include <vector>

namespace platform::internal
{

// One face of a font file: a file on disk (found through fontconfig) or a font registered from memory.
struct FontFace {
    // The file on disk; empty for a face held in memory.
    std::string file;
    // The registered bytes; every font opened from them keeps them alive.
    std::shared_ptr<const std::vector<unsigned char>> bytes;
    // The face within a collection file.
    long index = 0;
    std::string family;

    // Opens the face at a pixel size; null when it cannot be read.
    TTF_Font* open(int pixelSize) const;
    // The same face of the same file or the same registered bytes.
    bool sameAs(const FontFace& other) const;
};

} // namespace platform::internal
