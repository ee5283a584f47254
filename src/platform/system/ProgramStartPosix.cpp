#include "platform/system/ProgramStart.h"

namespace platform
{

void StartProgram() {}

} // namespace platform
