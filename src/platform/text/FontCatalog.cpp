/*
 * Turns font names into faces that can be opened, from fonts registered in memory and from those
 * the system offers. init sets the face that find falls back to, and it may open a font, so
 * SDL_ttf has to be running by then. registerMemory adds named entries, which find searches before
 * it asks the system.
 */
#include "platform/text/internal/FontCatalog.h"

#include <algorithm>

namespace platform::internal
{

namespace
{

// A face the system offers, as the text service holds faces.
FontFace faceOf(const SystemFace& found)
{
    FontFace face;
    face.file = found.file;
    face.index = found.index;
    face.family = found.family;
    return face;
}

} // namespace

bool FontCatalog::init()
{
    const std::optional<SystemFace> found = systemFonts_.japaneseFace();
    if (!found)
        return false;
    defaultFace_ = faceOf(*found);
    // Where the system does not name its faces, the face names itself.
    if (defaultFace_.family.empty()) {
        if (TTF_Font* font = defaultFace_.open(16)) {
            const char* family = TTF_FontFaceFamilyName(font);
            // The name belongs to the open font, so it is copied before the font is closed.
            defaultFace_.family = family ? family : "";
            TTF_CloseFont(font);
        }
    }
    return true;
}

FontFace FontCatalog::find(std::string_view name, bool* found) const
{
    const std::string wanted = fontNameKey(name);
    // Searched from the back, so of two entries with the same name the one registered last wins.
    auto registered = std::find_if(registered_.rbegin(), registered_.rend(),
                                   [&](const NamedFace& entry) { return entry.name == wanted; });
    FontFace face = defaultFace_;
    bool known = registered != registered_.rend();
    if (known) {
        face = registered->face;
    } else if (const std::optional<SystemFace> installed = systemFonts_.find(name)) {
        face = faceOf(*installed);
        known = true;
    }
    if (found)
        *found = known;
    return face;
}

int FontCatalog::registerMemory(const void* data, std::size_t size)
{
    if (!data || size == 0)
        return 0;
    const auto* first = static_cast<const unsigned char*>(data);
    FontFace face;
    // One copy of the bytes serves every face of the file. sameAs compares this pointer, so
    // registering the same data twice gives distinct faces.
    face.bytes = std::make_shared<const std::vector<unsigned char>>(first, first + size);
    TTF_Font* probe = face.open(16);
    if (!probe)
        return 0;
    const long faceCount = TTF_FontFaces(probe);
    TTF_CloseFont(probe);
    int registeredFaces = 0;
    for (long index = 0; index < faceCount; ++index) {
        face.index = index;
        TTF_Font* font = face.open(16);
        // A face that cannot be opened is skipped, and the others are still registered.
        if (!font)
            continue;
        const char* family = TTF_FontFaceFamilyName(font);
        const char* style = TTF_FontFaceStyleName(font);
        face.family = family ? family : "";
        if (!face.family.empty()) {
            registered_.push_back({fontNameKey(face.family), face});
            if (style && *style)
                registered_.push_back({fontNameKey(face.family + "_" + style), face});
            // Counts faces, not entries: two faces that both have a style name make four entries
            // but answer 2.
            ++registeredFaces;
        }
        TTF_CloseFont(font);
    }
    return registeredFaces;
}

} // namespace platform::internal
