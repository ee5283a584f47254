#include "support/Unwritable.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace testsupport
{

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
    setImmutable(false);
    std::filesystem::permissions(path_, mode_);
}

bool Unwritable::held() const
{
    if (std::filesystem::is_directory(path_)) {
        const auto probe = path_ / "probe";
        const int file = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (file < 0)
            return true;
        ::close(file);
        std::filesystem::remove(probe);
        return false;
    }
    const int file = ::open(path_.c_str(), O_WRONLY | O_APPEND);
    if (file >= 0)
        ::close(file);
    return file < 0;
}

bool Unwritable::setImmutable(bool on) const
{
    const int file = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK);
    if (file < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(file, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = ::ioctl(file, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(file);
    return done;
}

} // namespace testsupport
