#include "platform/system/SystemFonts.h"

#include <fontconfig/fontconfig.h>

namespace platform
{

namespace
{

// The best face fontconfig offers for a pattern ("sans-serif:lang=ja", or a family name), which it takes.
// requiredName: when not empty, the match must carry that family or full name, since fontconfig
// always offers some face and a substitute is not the face asked for.
std::optional<SystemFace> matchFace(FcPattern* pattern, std::string_view requiredName)
{
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return std::nullopt;
    bool named = requiredName.empty();
    const std::string wanted = fontNameKey(requiredName);
    FcChar8* value = nullptr;
    for (const char* object : {FC_FAMILY, FC_FULLNAME})
        for (int i = 0; !named && FcPatternGetString(match, object, i, &value) == FcResultMatch; ++i)
            named = fontNameKey(reinterpret_cast<const char*>(value)) == wanted;
    std::optional<SystemFace> face;
    if (named && FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch) {
        face.emplace();
        face->file = reinterpret_cast<const char*>(value);
        int index = 0;
        face->index = FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch ? index : 0;
        if (FcPatternGetString(match, FC_FAMILY, 0, &value) == FcResultMatch)
            face->family = reinterpret_cast<const char*>(value);
    }
    FcPatternDestroy(match);
    return face;
}

} // namespace

SystemFonts::SystemFonts() : started_(FcInit() != 0) {}

SystemFonts::~SystemFonts()
{
    if (started_)
        FcFini();
}

std::optional<SystemFace> SystemFonts::japaneseFace() const
{
    if (!started_)
        return std::nullopt;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ja"));
    return pattern ? matchFace(pattern, {}) : std::nullopt;
}

std::optional<SystemFace> SystemFonts::find(std::string_view name) const
{
    if (!started_ || name.empty())
        return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(std::string(name).c_str()));
    return matchFace(pattern, name);
}

} // namespace platform
