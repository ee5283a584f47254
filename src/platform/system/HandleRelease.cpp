/*
 * Keeps one release function per handle kind and passes a handle to the one its high bits select.
 */
#include "platform/system/HandleRelease.h"

#include <array>

namespace platform::internal
{

namespace
{

constexpr int kKinds = 16;

std::array<HandleReleaser, kKinds>& releasers()
{
    static std::array<HandleReleaser, kKinds> table{};
    return table;
}

} // namespace

void registerHandleRelease(HandleKind kind, HandleReleaser release)
{
    releasers()[static_cast<std::size_t>(kind)] = release;
}

int releaseHandleOfAnyKind(int handle)
{
    if (handle < 0)
        return -1;
    const int kind = handle >> kHandleKindShift;
    // A non-negative handle can give a kind up to 127, beyond the table's 16 slots.
    if (kind >= kKinds || !releasers()[static_cast<std::size_t>(kind)])
        return -1;
    return releasers()[static_cast<std::size_t>(kind)](handle);
}

} // namespace platform::internal
