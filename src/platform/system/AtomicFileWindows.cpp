/*
 * Builds a file under a temporary name with the C runtime's descriptor calls and puts it in place
 * with MoveFileExW. open creates the temporary, write and writeAt fill it, and commit flushes,
 * closes and moves it, in that order. The first failure is kept in failure_, which stops further
 * writing and makes commit delete the temporary instead of moving it. Paths are held as UTF-8 and
 * turned into wide strings for the system calls.
 */
#include "platform/system/AtomicFile.h"

#include "platform/system/Utf8Path.h"
#include "platform/system/internal/TemporaryName.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

namespace platform
{

namespace
{

// The system's own words for an error from GetLastError, without the line end it puts after them.
std::string errorText(DWORD code)
{
    wchar_t* text = nullptr;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                              FORMAT_MESSAGE_IGNORE_INSERTS,
                                          nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    // When the system has no words for the code, text stays null, which LocalFree accepts, and the
    // number stands in, as in "error 99999".
    std::wstring words = length > 0 ? std::wstring(text, length) : L"error " + std::to_wstring(code);
    ::LocalFree(text);
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' || words.back() == L' '))
        words.pop_back();
    return Utf8FromPath(std::filesystem::path(words));
}

} // namespace

bool AtomicFile::open(const std::string& path, std::string* error)
{
    discard();
    const std::filesystem::path target = internal::ThroughLinks(PathFromUtf8(path));
    path_ = path;
    target_ = Utf8FromPath(target);
    failure_.clear();
    // Binary, so that no line end is turned into two bytes, and not handed to the processes the game starts.
    constexpr int kFlags = _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT;
    constexpr int kMostTries = 100;
    // Only a name already taken (EEXIST) is worth another try; a missing folder or a refused
    // permission would fail the same way each time.
    for (int attempt = 0; attempt < kMostTries && descriptor_ < 0; ++attempt) {
        const std::filesystem::path temporary = internal::TemporaryNameBeside(target);
        temporary_ = Utf8FromPath(temporary);
        descriptor_ = ::_wopen(temporary.c_str(), kFlags, _S_IREAD | _S_IWRITE);
        if (descriptor_ < 0 && errno != EEXIST)
            break;
    }
    if (descriptor_ < 0) {
        *error = "cannot create a temporary file for " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void AtomicFile::remember(const char* what)
{
    // errno is read here, so this must be called before anything else can change it.
    if (failure_.empty())
        failure_ = std::string(what) + " " + path_ + ": " + std::strerror(errno);
}

void AtomicFile::write(const void* bytes, std::size_t size)
{
    const char* at = static_cast<const char*>(bytes);
    while (isOpen() && failure_.empty() && size > 0) {
        // _write answers with an int, so no single call may ask for more than INT_MAX bytes:
        // 3221225472 bytes go as 2147483647 and then 1073741825, if each call takes its whole
        // chunk.
        const auto chunk = static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX));
        const int written = ::_write(descriptor_, at, chunk);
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
    // No positioned write here: go to the offset, write, and come back to the end for the appends.
    const __int64 end = ::_lseeki64(descriptor_, 0, SEEK_END);
    if (end < 0 || ::_lseeki64(descriptor_, static_cast<__int64>(offset), SEEK_SET) < 0) {
        remember("cannot write");
        return;
    }
    // write starts at the position just set. If it fails, failure_ keeps the reason and the seek
    // back still runs.
    write(bytes, size);
    if (::_lseeki64(descriptor_, end, SEEK_SET) < 0)
        remember("cannot write");
}

bool AtomicFile::commit(std::string* error)
{
    if (!isOpen()) {
        *error = "nothing was written to " + path_;
        return false;
    }
    if (failure_.empty() && ::_commit(descriptor_) != 0)
        remember("cannot write");
    // The flush above needs the descriptor open, but the move below needs it closed: the C runtime
    // opens files without delete sharing, and Windows will not rename such a file while it is
    // open.
    if (::_close(descriptor_) != 0)
        remember("cannot write");
    descriptor_ = -1;
    const std::filesystem::path temporary = PathFromUtf8(temporary_);
    // Write-through: the call returns once the new name is on the disk, as a rename followed by a flush.
    if (failure_.empty() && !::MoveFileExW(temporary.c_str(), PathFromUtf8(target_).c_str(),
                                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        // MoveFileExW reports through GetLastError and not errno, so remember would give the wrong
        // reason here.
        failure_ = "cannot rename the temporary file to " + path_ + ": " + errorText(::GetLastError());
    }
    if (failure_.empty())
        return true;
    ::_wunlink(temporary.c_str());
    *error = failure_;
    return false;
}

void AtomicFile::discard()
{
    // temporary_ keeps its old name after a commit, so the descriptor alone tells whether there is
    // still a file to remove.
    if (!isOpen())
        return;
    ::_close(descriptor_);
    descriptor_ = -1;
    ::_wunlink(PathFromUtf8(temporary_).c_str());
}

} // namespace platform
