#include "platform/system/FileStatus.h"

#include "platform/system/Utf8Path.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>

namespace platform
{

namespace
{

// FILETIME counts 100-nanosecond steps from 1601; the Unix epoch is this many of them later.
constexpr std::int64_t kUnixEpochInFileTime = 116'444'736'000'000'000;

std::uint64_t joined(DWORD high, DWORD low)
{
    return (static_cast<std::uint64_t>(high) << 32) | low;
}

// The extended-length form of path. It is made absolute by hand: the system's own way (GetFullPathNameW)
// turns "PlayList\CON.mp3" into the console device. A path already in that form, or naming a device as
// "\\.\" does, is left as it is.
std::filesystem::path literalPath(std::string_view path)
{
    std::filesystem::path whole = PathFromUtf8(path);
    std::wstring text = whole.make_preferred().native();
    if (text.empty() || text.starts_with(L"\\\\?\\") || text.starts_with(L"\\\\.\\"))
        return whole;
    if (!whole.is_absolute()) {
        std::error_code error;
        const std::filesystem::path working = std::filesystem::current_path(error);
        if (error)
            return whole;
        whole = working / whole;
    }
    // Behind the prefix nothing is normalised any more: no "." or "..", no '/'.
    text = whole.lexically_normal().make_preferred().native();
    return text.starts_with(L"\\\\") ? L"\\\\?\\UNC\\" + text.substr(2) : L"\\\\?\\" + text;
}

// Opens path for looking at only: any sharing, folders too (backup semantics), a reparse point (a symbolic
// link or a junction) itself unless links are followed.
HANDLE openToLook(std::string_view path, bool followLinks)
{
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    return ::CreateFileW(literalPath(path).c_str(), FILE_READ_ATTRIBUTES,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                         flags, nullptr);
}

} // namespace

std::optional<FileStatus> StatFile(std::string_view path, bool followLinks)
{
    const HANDLE file = openToLook(path, followLinks);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = ::GetFileInformationByHandle(file, &info) != 0;
    ::CloseHandle(file);
    if (!known)
        return std::nullopt;
    FileStatus status;
    const DWORD attributes = info.dwFileAttributes;
    status.type = !followLinks && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) ? FileStatus::Type::link
                  : (attributes & FILE_ATTRIBUTE_DIRECTORY)                   ? FileStatus::Type::folder
                  : (attributes & FILE_ATTRIBUTE_DEVICE)                      ? FileStatus::Type::other
                                                                              : FileStatus::Type::file;
    status.size = static_cast<std::int64_t>(joined(info.nFileSizeHigh, info.nFileSizeLow));
    const auto written = static_cast<std::int64_t>(
        joined(info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime));
    status.modifiedNs = (written - kUnixEpochInFileTime) * 100;
    status.identity = {info.dwVolumeSerialNumber, joined(info.nFileIndexHigh, info.nFileIndexLow)};
    return status;
}

std::string SystemPath(std::string_view path)
{
    return Utf8FromPath(literalPath(path));
}

std::string CanonicalPath(std::string_view path)
{
    const HANDLE file = openToLook(path, true);
    if (file == INVALID_HANDLE_VALUE)
        return {};
    std::wstring name(MAX_PATH, L'\0');
    DWORD length = ::GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()),
                                               FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (length >= name.size()) {
        name.resize(length);
        length = ::GetFinalPathNameByHandleW(file, name.data(), static_cast<DWORD>(name.size()),
                                             FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    }
    ::CloseHandle(file);
    if (length == 0 || length >= name.size())
        return {};
    name.resize(length);
    // The long-path prefix the call puts in front ("\\?\C:\..." or "\\?\UNC\server\...") is no part of the
    // path the player knows.
    if (name.starts_with(L"\\\\?\\UNC\\"))
        name = L"\\\\" + name.substr(8);
    else if (name.starts_with(L"\\\\?\\"))
        name = name.substr(4);
    std::replace(name.begin(), name.end(), L'\\', L'/');
    return Utf8FromPath(std::filesystem::path(name));
}

} // namespace platform
