/*
 * Opens a face from memory or from disk and tells whether two faces are the same.
 */
#include "platform/text/internal/FontFace.h"

namespace platform::internal
{

TTF_Font* FontFace::open(int pixelSize) const
{
    if (bytes) {
        // The source reads the bytes in place, so they must outlive the font opened here.
        SDL_RWops* source = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        return source ? TTF_OpenFontIndexRW(source, 1, pixelSize, index) : nullptr;
    }
    return TTF_OpenFontIndex(file.c_str(), pixelSize, index);
}

bool FontFace::sameAs(const FontFace& other) const
{
    return index == other.index && bytes == other.bytes && file == other.file;
}

} // namespace platform::internal
