/*
 * Answers questions about a path from stat, lstat and realpath; file times become one count of
 * nanoseconds, and device and inode number together form the identity.
 */
#include "platform/system/FileStatus.h"

#include <sys/stat.h>

#include <cstdlib>
#include <memory>

namespace platform
{

namespace
{

FileStatus::Type typeOf(mode_t mode)
{
    // The link case can arise only from lstat, since stat reports what the link leads to.
    return S_ISREG(mode)   ? FileStatus::Type::file
           : S_ISDIR(mode) ? FileStatus::Type::folder
           : S_ISLNK(mode) ? FileStatus::Type::link
                           : FileStatus::Type::other;
}

struct FreeDeleter {
    void operator()(char* text) const { std::free(text); }
};

} // namespace

std::optional<FileStatus> StatFile(std::string_view path, bool followLinks)
{
    const std::string name(path);
    struct stat info {
    };
    if ((followLinks ? ::stat(name.c_str(), &info) : ::lstat(name.c_str(), &info)) != 0)
        return std::nullopt;
    constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
    return FileStatus{typeOf(info.st_mode),
                      static_cast<std::int64_t>(info.st_size),
                      static_cast<std::int64_t>(info.st_mtim.tv_sec) * kNanosecondsPerSecond +
                          info.st_mtim.tv_nsec,
                      {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)}};
}

std::string SystemPath(std::string_view path)
{
    return std::string(path);
}

std::string CanonicalPath(std::string_view path)
{
    // Given a null buffer, realpath allocates the result with malloc, hence the deleter that calls
    // free. It returns null when a part of the path is missing, and that becomes the empty string.
    std::unique_ptr<char, FreeDeleter> resolved{::realpath(std::string(path).c_str(), nullptr)};
    return resolved ? std::string(resolved.get()) : std::string{};
}

} // namespace platform
