#include "app/FatalError.h"

#include "platform/frame/DebugLog.h"
#include "platform/frame/Frame.h"
#include "platform/system/Runtime.h"

#include <cstdlib>

void fatalError(const char* message, const char* location, int line)
{
    platform::printfDx("異常が発生しました。\n%s\n%s(%d)", message, location, line);
    // Headless has no one to close the window: the message frame is presented once.
    if (platform::IsHeadless()) {
        platform::ScreenFlip();
    } else {
        while (platform::ScreenFlip() == 0) {
            platform::ClearDrawScreen();
            platform::ProcessMessage();
        }
    }
    platform::End();
    std::exit(kFatalExitCode);
}
