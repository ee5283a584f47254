#include "platform/frame/FatalError.h"

#include "platform/frame/DebugLog.h"
#include "platform/frame/Frame.h"
#include "platform/system/Runtime.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

std::string reportText(const char* message, const char* location, int line)
{
    const char* const format = "異常が発生しました。\n%s\n%s(%d)";
    const int length = std::snprintf(nullptr, 0, format, message, location, line);
    std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
    std::snprintf(text.data(), text.size() + 1, format, message, location, line);
    return text;
}

} // namespace

void fatalError(const char* message, const char* location, int line)
{
    const std::string report = reportText(message, location, line);
    platform::printfDx("%s", report.c_str());
    // The same report on standard error, so that it outlives the window and reaches a terminal or a log.
    std::fprintf(stderr, "%s\n", report.c_str());
    std::fflush(stderr);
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
