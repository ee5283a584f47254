#pragma once

#include <filesystem>

namespace testsupport
{

// Makes a file or folder unwritable for a scope, even to root (whom permission bits do not stop): marked
// immutable where the filesystem allows it, else stripped of its write permissions (on Windows: read-only,
// which does not keep files out of a folder).
class Unwritable
{
  public:
    explicit Unwritable(std::filesystem::path path);
    ~Unwritable();
    Unwritable(const Unwritable&) = delete;
    Unwritable& operator=(const Unwritable&) = delete;

    // False when this process can write it all the same; the test then cannot show anything.
    bool held() const;

  private:
    bool setImmutable(bool on) const;

    std::filesystem::path path_;
    std::filesystem::perms mode_;
};

} // namespace testsupport
