#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform::internal
{

// The names in one folder as the system gives them ("." and ".." left out), in the order it lists them.
// On Linux a name is the bytes on disk, which need not be UTF-8; on Windows it is always UTF-8.
class FolderListing
{
  public:
    // Opens the folder (UTF-8 path); isOpen() tells whether it could be.
    explicit FolderListing(const std::string& folder);
    ~FolderListing();
    FolderListing(const FolderListing&) = delete;
    FolderListing& operator=(const FolderListing&) = delete;

    bool isOpen() const;
    // The next name; nullopt when there are no more.
    std::optional<std::string> next();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// Text in the Japanese Windows code page (CP932) as UTF-8; a byte that starts no character of it becomes
// U+FFFD, and every byte at or above 0x80 does so when the system has no such conversion.
std::string Utf8FromCp932(std::string_view text);

} // namespace platform::internal
