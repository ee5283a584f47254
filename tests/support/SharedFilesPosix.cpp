/*
 * Creates the link through the standard library, turning a filesystem error into false.
 */
#include "support/SharedFiles.h"

namespace fixtures
{

bool makeSymbolicLink(const std::filesystem::path& target, const std::filesystem::path& link)
{
    std::error_code error;
    std::filesystem::create_symlink(target, link, error);
    return !error;
}

} // namespace fixtures
