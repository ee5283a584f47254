/*
 * Converts through std::u8string, whose char8_t elements tell std::filesystem that the bytes are
 * UTF-8 and not the system's narrow encoding.
 */
#include "platform/system/Utf8Path.h"

namespace platform
{

std::filesystem::path PathFromUtf8(std::string_view text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string Utf8WithSystemSeparators(std::filesystem::path path)
{
    return Utf8FromPath(path.make_preferred());
}

std::string JoinPath(std::string_view folder, std::string_view name)
{
    // An absolute name replaces the folder, as operator/ does for paths.
    return Utf8WithSystemSeparators(PathFromUtf8(folder) / PathFromUtf8(name));
}

} // namespace platform
