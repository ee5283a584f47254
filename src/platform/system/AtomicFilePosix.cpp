/*
 * Writes new contents to a temporary file and renames it over the target on commit, through POSIX
 * descriptor calls. open picks the target and creates the temporary, write and writeAt fill it,
 * and commit flushes, closes and renames. Both writers do nothing once failure_ is set, so the
 * first error waits there until commit reports it and removes the temporary. A negative
 * descriptor_ means there is nothing to write, commit or discard.
 */
#include "platform/system/AtomicFile.h"

#include "platform/system/Utf8Path.h"
#include "platform/system/internal/TemporaryName.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform
{

bool AtomicFile::open(const std::string& path, std::string* error)
{
    discard();
    const std::filesystem::path target = internal::ThroughLinks(PathFromUtf8(path));
    path_ = path;
    target_ = Utf8FromPath(target);
    failure_.clear();
    // Created with the permissions every new file gets (the umask applies), not mkstemp's private ones.
    constexpr int kMostTries = 100;
    // O_EXCL makes a taken name fail with EEXIST, the one error that another name can cure;
    // anything else ends the loop at once.
    for (int attempt = 0; attempt < kMostTries && descriptor_ < 0; ++attempt) {
        temporary_ = Utf8FromPath(internal::TemporaryNameBeside(target));
        descriptor_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor_ < 0 && errno != EEXIST)
            break;
    }
    if (descriptor_ < 0) {
        *error = "cannot create a temporary file for " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat replaced = {};
    // rename brings the temporary's own mode along, so replacing a file of mode 0640 needs 0640
    // set here first.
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
    // pwrite leaves the file position alone, so the next write still appends at the end.
    if (::pwrite(descriptor_, bytes, size, static_cast<off_t>(offset)) != static_cast<ssize_t>(size))
        remember("cannot write");
}

bool AtomicFile::commit(std::string* error)
{
    if (!isOpen()) {
        *error = "nothing was written to " + path_;
        return false;
    }
    // Flushed before the rename: in the other order a power cut could leave the name on contents
    // that never reached the disk.
    if (failure_.empty() && ::fsync(descriptor_) != 0)
        remember("cannot write");
    if (::close(descriptor_) != 0)
        remember("cannot write");
    // Cleared even when close failed, so that a later discard does not close a number that may
    // belong to another file by then.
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

} // namespace platform
