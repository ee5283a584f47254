#include "platform/system/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

namespace
{

// The length of the unique tail of a temporary name.
constexpr std::size_t kUniqueLength = 6;

// What a name stands for through its symbolic links (a relative link read from the link's own folder); a
// name that is no link stands for itself. Links that lead round in a loop end where the count runs out.
std::filesystem::path throughLinks(std::filesystem::path path)
{
    constexpr int kMostLinks = 40;
    for (int hop = 0; hop < kMostLinks; ++hop) {
        std::error_code error;
        const std::filesystem::path next = std::filesystem::read_symlink(path, error);
        if (error)
            break;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

// Letters or digits, as mkstemp puts at the end of a temporary name.
std::string randomTail()
{
    constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::string tail(kUniqueLength, ' ');
    for (char& letter : tail)
        letter = kLetters[random() % (sizeof kLetters - 1)];
    return tail;
}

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
    const std::filesystem::path target = throughLinks(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    path_ = path;
    target_ = target.string();
    failure_.clear();
    // Created with the permissions every new file gets (the umask applies), not mkstemp's private ones.
    constexpr int kMostTries = 100;
    for (int attempt = 0; attempt < kMostTries && descriptor_ < 0; ++attempt) {
        temporary_ = (folder / ("." + target.filename().string() + "." + randomTail())).string();
        descriptor_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor_ < 0 && errno != EEXIST)
            break;
    }
    if (descriptor_ < 0) {
        *error = "cannot create a temporary file for " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat replaced = {};
    if (::stat(target_.c_str(), &replaced) == 0 && S_ISREG(replaced.st_mode))
        ::fchmod(descriptor_, replaced.st_mode & 0777);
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
    if (failure_.empty() && ::rename(temporary_.c_str(), target_.c_str()) != 0)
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
    const std::size_t dot = fileName.size() - std::min(fileName.size(), kUniqueLength + 1);
    if (fileName.size() < 2 + ending.size() + 1 + kUniqueLength || fileName.front() != '.' ||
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
