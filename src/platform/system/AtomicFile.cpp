/*
 * Holds the naming and renaming steps around files that are replaced as a whole: following links
 * to the real target, making a temporary name beside it, recognising such names later, and moving
 * a file aside. TemporaryNameBeside and IsAtomicFileTemporary must agree on the pattern: a dot,
 * the file name, a dot and the random tail.
 */
#include "platform/system/AtomicFile.h"

#include "platform/system/Utf8Path.h"
#include "platform/system/internal/TemporaryName.h"

#include <algorithm>
#include <filesystem>
#include <random>

namespace platform
{

namespace
{

// The length of the unique tail of a temporary name.
constexpr std::size_t kUniqueLength = 6;

// Letters or digits, as mkstemp puts at the end of a temporary name.
std::string randomTail()
{
    constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::string tail(kUniqueLength, ' ');
    // sizeof counts the terminating zero, so one is taken off to leave the 62 letters and digits.
    for (char& letter : tail)
        letter = kLetters[random() % (sizeof kLetters - 1)];
    return tail;
}

bool letterOrDigit(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

} // namespace

namespace internal
{

// read_symlink fails on a path that is not a link, which ends the walk. A relative link is taken
// from its own folder, and the hop limit stops links that form a circle.
std::filesystem::path ThroughLinks(std::filesystem::path path)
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

std::filesystem::path TemporaryNameBeside(const std::filesystem::path& target)
{
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    return folder / PathFromUtf8("." + Utf8FromPath(target.filename()) + "." + randomTail());
}

} // namespace internal

AtomicFile::~AtomicFile()
{
    discard();
}

bool IsAtomicFileTemporary(std::string_view fileName, std::string_view ending)
{
    // For ".a.dat.Xy12Zq", 13 long, dot is 13 - 7 = 6. min keeps a shorter name from wrapping
    // below zero.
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
    // symlink_status does not follow links, so a dangling link counts as taken. The names tried
    // are path + suffix, then ".2" up to ".100".
    for (int number = 2; keepEarlier && std::filesystem::symlink_status(PathFromUtf8(aside), error).type() !=
                                            std::filesystem::file_type::not_found;
         ++number) {
        if (number > kMostKept)
            return std::nullopt;
        aside = path + suffix + "." + std::to_string(number);
    }
    std::filesystem::rename(PathFromUtf8(path), PathFromUtf8(aside), error);
    if (error)
        return std::nullopt;
    return aside;
}

} // namespace platform
