#pragma once

#include "platform/system/Handle.h"

// A generic release (DeleteGraph given a sound handle) frees a handle of a service it does not know
// through the release that service registered for its kind.
namespace platform::internal
{

using HandleReleaser = int (*)(int handle);
void registerHandleRelease(HandleKind kind, HandleReleaser release);
// The registered release of the handle's kind; -1 when none is registered or the handle is invalid.
int releaseHandleOfAnyKind(int handle);

} // namespace platform::internal
