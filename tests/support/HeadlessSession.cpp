#include "support/HeadlessSession.h"

#include <cstdlib>

#include "platform/frame/Frame.h"
#include "platform/system/Runtime.h"
#include "resource/Keyboard.h"
#include "resource/Pad.h"
#include "support/AudioFixtures.h"

namespace testsupport
{

HeadlessSession::HeadlessSession(const std::string& inputScript)
    : dataFolder(std::make_unique<fixtures::TempFolder>())
{
    if (const char* old = std::getenv("XDG_DATA_HOME"))
        savedDataHome = old;
    setenv("XDG_DATA_HOME", dataFolder->path().c_str(), 1);
    platform::RunOptions options;
    options.headless = true;
    options.inputScript = inputScript;
    platform::Configure(options);
    initResult = platform::Init();
}

HeadlessSession::~HeadlessSession()
{
    platform::End();
    if (savedDataHome)
        setenv("XDG_DATA_HOME", savedDataHome->c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
}

void HeadlessSession::beginFrame()
{
    platform::ProcessMessage();
    platform::ScreenFlip();
    platform::ClearDrawScreen();
}

void sampleInput()
{
    Keyboard::getInstance().update();
    Pad::getInstance().update();
    Pad::getInstance().mergeKeyboard();
}

} // namespace testsupport
