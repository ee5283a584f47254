/*
 * Opens the file with CreateFileW, wraps the handle as a C descriptor and, for a stream, wraps
 * that descriptor in turn. Ownership moves along with each wrapping, so one close releases
 * everything: _close for a descriptor, fclose for a stream.
 */
#include "platform/system/SharedRead.h"

#include "platform/system/Utf8Path.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdint>

namespace platform
{

int OpenSharedForReading(std::string_view path)
{
    const HANDLE file = ::CreateFileW(PathFromUtf8(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        // Callers see only errno, so the Windows code is translated at once; a missing folder and
        // a missing file both become ENOENT, and a code not listed becomes EIO.
        const DWORD error = ::GetLastError();
        errno = error == ERROR_ACCESS_DENIED                                        ? EACCES
                : error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND    ? ENOENT
                : error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ? EBUSY
                                                                                    : EIO;
        return -1;
    }
    // The C library's descriptor owns the handle from here on.
    const int descriptor = ::_open_osfhandle(reinterpret_cast<std::intptr_t>(file), _O_RDONLY | _O_BINARY);
    // No descriptor took the handle over, so it would leak unless closed here.
    if (descriptor == -1)
        ::CloseHandle(file);
    return descriptor;
}

void CloseSharedForReading(int descriptor)
{
    ::_close(descriptor);
}

std::FILE* OpenSharedStream(std::string_view path)
{
    const int descriptor = OpenSharedForReading(path);
    if (descriptor == -1)
        return nullptr;
    std::FILE* stream = ::_fdopen(descriptor, "rb");
    // A failed _fdopen leaves the descriptor open and still ours to close.
    if (!stream)
        ::_close(descriptor);
    return stream;
}

} // namespace platform
