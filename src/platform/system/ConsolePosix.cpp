#include "platform/system/Console.h"

namespace platform
{

void UseParentConsole() {}

} // namespace platform
