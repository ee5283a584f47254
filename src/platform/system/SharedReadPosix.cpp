/*
 * Copies each path before the call because a string_view need not end in a null.
 */
#include "platform/system/SharedRead.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

namespace platform
{

int OpenSharedForReading(std::string_view path)
{
    // O_CLOEXEC keeps the descriptor from leaking into programs started with exec.
    return ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
}

void CloseSharedForReading(int descriptor)
{
    ::close(descriptor);
}

std::FILE* OpenSharedStream(std::string_view path)
{
    return std::fopen(std::string(path).c_str(), "rb");
}

} // namespace platform
