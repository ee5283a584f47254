/*
 * Takes away write access in the constructor and gives it back in the destructor. The immutable
 * flag is tried first and permission bits are the fallback; held() then finds out by a real open
 * whether either one worked.
 */
#include "support/Unwritable.h"

#include <fcntl.h>

#ifdef _WIN32
#include <io.h>
#else
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace testsupport
{

// mode_ is read through path_, since the parameter has been moved from; this relies on path_ being
// declared first.
Unwritable::Unwritable(std::filesystem::path path)
    : path_(std::move(path)), mode_(std::filesystem::status(path_).permissions())
{
    if (!setImmutable(true))
        std::filesystem::permissions(path_,
                                     std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
}

Unwritable::~Unwritable()
{
    // The flag must be cleared first, because an immutable file refuses a change of permissions.
    // Where it was never set, the failure is ignored.
    setImmutable(false);
    std::filesystem::permissions(path_, mode_);
}

bool Unwritable::held() const
{
    if (std::filesystem::is_directory(path_)) {
        const auto probe = path_ / "probe";
#ifdef _WIN32
        // O_EXCL means that a probe opened here was also created here, so the removal below cannot
        // delete an existing file.
        const int file = ::_wopen(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
#else
        const int file = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
#endif
        if (file < 0)
            return true;
        ::close(file);
        std::filesystem::remove(probe);
        return false;
    }
#ifdef _WIN32
    const int file = ::_wopen(path_.c_str(), O_WRONLY | O_APPEND);
#else
    // Opening without O_TRUNC or a write leaves the contents as they were.
    const int file = ::open(path_.c_str(), O_WRONLY | O_APPEND);
#endif
    if (file >= 0)
        ::close(file);
    return file < 0;
}

bool Unwritable::setImmutable([[maybe_unused]] bool on) const
{
#ifdef _WIN32
    // No immutable flag: the permissions (the read-only attribute) are all there is.
    return false;
#else
    // O_NONBLOCK keeps the open from waiting, as it could on a FIFO.
    const int file = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    if (file < 0)
        return false;
    // The current flags are read first so that only the immutable bit changes.
    int flags = 0;
    bool done = ::ioctl(file, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(file, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(file);
    return done;
#endif
}

} // namespace testsupport
