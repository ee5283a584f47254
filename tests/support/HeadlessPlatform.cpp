#include "support/HeadlessPlatform.h"

#include <cstdlib>

#include "platform/Runtime.h"
#include "platform/System.h"

void startHeadlessPlatform()
{
    static const bool started = [] {
        platform::RunOptions options;
        options.headless = true;
        platform::Configure(options);
        const bool ok = platform::Init() == 0;
        if (ok) {
            std::atexit([] { platform::End(); });
        }
        return ok;
    }();
    ASSERT_TRUE(started) << "the headless platform did not start";
}
