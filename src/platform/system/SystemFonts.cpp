/*
 * Lower-cases a font name byte by byte, through unsigned char because std::tolower is undefined
 * for negative characters.
 */
#include "platform/system/SystemFonts.h"

#include <algorithm>
#include <cctype>

namespace platform
{

std::string fontNameKey(std::string_view name)
{
    std::string key(name);
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return key;
}

} // namespace platform
