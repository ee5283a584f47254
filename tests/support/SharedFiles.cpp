/*
 * Shares a folder by one symbolic link or, failing that, by recreating its tree and sharing each
 * file.
 */
#include "support/SharedFiles.h"

namespace fixtures
{

void shareFolder(const std::filesystem::path& target, const std::filesystem::path& copy)
{
    if (makeSymbolicLink(target, copy))
        return;
    std::filesystem::create_directories(copy);
    for (const auto& entry : std::filesystem::directory_iterator(target)) {
        if (entry.is_directory())
            shareFolder(entry.path(), copy / entry.path().filename());
        else
            shareFile(entry.path(), copy / entry.path().filename());
    }
}

void shareFile(const std::filesystem::path& target, const std::filesystem::path& copy)
{
    std::error_code error;
    std::filesystem::create_hard_link(target, copy, error);
    // The error_code overload keeps a refused hard link from throwing; a failing copy_file still
    // throws.
    if (error)
        std::filesystem::copy_file(target, copy);
}

} // namespace fixtures
