/*
 * Recognises a song by matching the end of its file name against a table of lower-case extensions,
 * then cuts the shown name from the front. The first row that matches decides the format.
 */
#include "library/SongFileName.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace
{

struct Extension {
    std::string_view text;
    std::string_view format;
};

constexpr std::array<Extension, 6> kExtensions{{
    {".mp3", "MP3"},
    {".ogg", "Ogg Vorbis"},
    {".oga", "Ogg Vorbis"},
    {".opus", "Opus"},
    {".flac", "FLAC"},
    {".wav", "WAV"},
}};

// Only the first argument is folded, so the other must be lower case already; std::search below
// passes the file name's character first.
bool sameLetters(char a, char lower)
{
    // Without the cast, a UTF-8 byte could be negative where char is signed, which tolower does
    // not allow.
    return std::tolower(static_cast<unsigned char>(a)) == lower;
}

bool endsWith(std::string_view name, std::string_view lowerEnd)
{
    return name.size() >= lowerEnd.size() &&
           std::equal(lowerEnd.begin(), lowerEnd.end(), name.end() - static_cast<long>(lowerEnd.size()),
                      [](char lower, char c) { return sameLetters(c, lower); });
}

} // namespace

std::optional<SongFileName> SongFileName::parse(std::string_view fileName)
{
    for (const Extension& extension : kExtensions) {
        if (!endsWith(fileName, extension.text))
            continue;
        std::string_view shown = fileName.substr(0, fileName.size() - extension.text.size());
        if (extension.format == "MP3") {
            // This always finds a match, since the name is known to end in the extension;
            // "ab.MP3.mp3" matches at 2 and shows "ab".
            const auto first = std::search(fileName.begin(), fileName.end(), extension.text.begin(),
                                           extension.text.end(), sameLetters);
            shown = fileName.substr(0, static_cast<std::size_t>(first - fileName.begin()));
        }
        return SongFileName{std::string(shown), std::string(extension.format)};
    }
    return std::nullopt;
}
