#include "platform/text/internal/FontCatalog.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>

namespace platform::internal
{

namespace
{

// Font names compare without regard to ASCII case, as font names do on the desktop.
std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// The best face fontconfig offers for a pattern ("sans-serif:lang=ja", or a family name).
// requiredName: when not empty, the match must carry that family or full name, since fontconfig
// always offers some face and a substitute is not the face asked for.
bool matchFace(FcPattern* pattern, std::string_view requiredName, FontFace* face)
{
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return false;
    bool named = requiredName.empty();
    const std::string wanted = lowerCase(requiredName);
    FcChar8* value = nullptr;
    for (const char* object : {FC_FAMILY, FC_FULLNAME})
        for (int i = 0; !named && FcPatternGetString(match, object, i, &value) == FcResultMatch; ++i)
            named = lowerCase(reinterpret_cast<const char*>(value)) == wanted;
    int index = 0;
    const bool hasFile = FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch;
    if (named && hasFile) {
        face->file = reinterpret_cast<const char*>(value);
        face->bytes.reset();
        face->index = FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch ? index : 0;
        face->family = FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch
                           ? reinterpret_cast<const char*>(value)
                           : "";
    }
    FcPatternDestroy(match);
    return named && hasFile;
}

} // namespace

FontCatalog::~FontCatalog()
{
    if (fontconfigStarted_)
        FcFini();
}

bool FontCatalog::init()
{
    fontconfigStarted_ = FcInit();
    if (!fontconfigStarted_)
        return false;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ja"));
    return pattern && matchFace(pattern, {}, &defaultFace_);
}

FontFace FontCatalog::find(std::string_view name, bool* found) const
{
    const std::string wanted = lowerCase(name);
    auto registered = std::find_if(registered_.rbegin(), registered_.rend(),
                                   [&](const NamedFace& entry) { return entry.name == wanted; });
    FontFace face = defaultFace_;
    bool known = registered != registered_.rend();
    if (known) {
        face = registered->face;
    } else if (!name.empty()) {
        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(std::string(name).c_str()));
        known = matchFace(pattern, name, &face);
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
        if (!font)
            continue;
        const char* family = TTF_FontFaceFamilyName(font);
        const char* style = TTF_FontFaceStyleName(font);
        face.family = family ? family : "";
        if (!face.family.empty()) {
            registered_.push_back({lowerCase(face.family), face});
            if (style && *style)
                registered_.push_back({lowerCase(face.family + "_" + style), face});
            ++registeredFaces;
        }
        TTF_CloseFont(font);
    }
    return registeredFaces;
}

} // namespace platform::internal
