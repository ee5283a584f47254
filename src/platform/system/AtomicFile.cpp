#include "platform/system/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace
{

// mkstemp's template: the six characters it replaces.
constexpr std::string_view kUnique = "XXXXXX";

bool letterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

} // namespace

AtomicFile::~AtomicFile()
{
    discard();
}

bool AtomicFile::open(const std::string& path, std::string* error)
{
    discard();
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    path_ = path;
    temporary_ = (folder / ("." + target.filename().string() + "." + std::string(kUnique))).string();
    failure_.clear();
    descriptor_ = ::mkstemp(temporary_.data());
    if (descriptor_ < 0) {
        *error = "cannot create a temporary file for " + path + ": " + std::strerror(errno);
        return false;
    }
    // mkstemp makes the file private; the finished file gets the usual permissions.
    ::fchmod(descriptor_, 0644);
    return true;
}

void AtomicFile::remember(const char* what)
{
    if (failure_.empty())
        failure_ = std::string(what) + " " + path_ + ": " + std::strerror(errno);
}

void AtomicFile::write(const void* bytes, std::size_t size)
{
    const char* at = static_cast<const char*>(bytes);
    while (isOpen() && failure_.empty() && size > 0) {
        const ssize_t written = ::write(descriptor_, at, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            remember("cannot write");
            return;
        }
        at += written;
        size -= static_cast<std::size_t>(written);
    }
}

void AtomicFile::writeAt(std::uint64_t offset, const void* bytes, std::size_t size)
{
    if (!isOpen() || !failure_.empty())
        return;
    if (::pwrite(descriptor_, bytes, size, static_cast<off_t>(offset)) != static_cast<ssize_t>(size))
        remember("cannot write");
}

bool AtomicFile::commit(std::string* error)
{
    if (!isOpen()) {
        *error = "nothing was written to " + path_;
        return false;
    }
    if (failure_.empty() && ::fsync(descriptor_) != 0)
        remember("cannot write");
    if (::close(descriptor_) != 0)
        remember("cannot write");
    descriptor_ = -1;
    if (failure_.empty() && ::rename(temporary_.c_str(), path_.c_str()) != 0)
        remember("cannot rename the temporary file to");
    if (failure_.empty())
        return true;
    ::unlink(temporary_.c_str());
    *error = failure_;
    return false;
}

void AtomicFile::discard()
{
    if (!isOpen())
        return;
    ::close(descriptor_);
    descriptor_ = -1;
    ::unlink(temporary_.c_str());
}

bool IsAtomicFileTemporary(std::string_view fileName, std::string_view ending)
{
    const std::size_t dot = fileName.size() - std::min(fileName.size(), kUnique.size() + 1);
    if (fileName.size() < 2 + ending.size() + 1 + kUnique.size() || fileName.front() != '.' ||
        fileName[dot] != '.')
        return false;
    const std::string_view unique = fileName.substr(dot + 1);
    return fileName.substr(1, dot - 1).ends_with(ending) &&
           std::all_of(unique.begin(), unique.end(), letterOrDigit);
}

std::optional<std::string> SetFileAside(const std::string& path, bool keepEarlier, const std::string& suffix)
{
    constexpr int kMostKept = 100;
    std::error_code error;
    std::string aside = path + suffix;
    for (int number = 2; keepEarlier && std::filesystem::symlink_status(aside, error).type() !=
                                            std::filesystem::file_type::not_found;
         ++number) {
        if (number > kMostKept)
            return std::nullopt;
        aside = path + suffix + "." + std::to_string(number);
    }
    std::filesystem::rename(path, aside, error);
    if (error)
        return std::nullopt;
    return aside;
}

} // namespace platform
