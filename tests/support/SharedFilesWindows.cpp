#include "support/SharedFiles.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace fixtures
{

bool makeSymbolicLink(const std::filesystem::path& target, const std::filesystem::path& link)
{
    // Windows tells a link to a folder from one to a file when it is made, and reads only backslashes in
    // the target.
    const std::filesystem::path seen = target.is_absolute() ? target : link.parent_path() / target;
    const DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE |
                        (std::filesystem::is_directory(seen) ? SYMBOLIC_LINK_FLAG_DIRECTORY : 0);
    const std::filesystem::path written = std::filesystem::path(target).make_preferred();
    if (!::CreateSymbolicLinkW(link.c_str(), written.c_str(), flags))
        return false;
    // A link made is one that leads somewhere.
    std::error_code error;
    if (std::filesystem::exists(link, error))
        return true;
    if (flags & SYMBOLIC_LINK_FLAG_DIRECTORY)
        ::RemoveDirectoryW(link.c_str());
    else
        ::DeleteFileW(link.c_str());
    return false;
}

} // namespace fixtures
