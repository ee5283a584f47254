#include "support/HeadlessSession.h"

#include "platform/frame/Frame.h"
#include "platform/system/Runtime.h"
#include "resource/Keyboard.h"
#include "resource/Pad.h"

namespace testsupport
{

HeadlessSession::HeadlessSession(const std::string& inputScript)
{
    platform::RunOptions options;
    options.headless = true;
    options.inputScript = inputScript;
    platform::Configure(options);
    initResult = platform::Init();
}

HeadlessSession::~HeadlessSession()
{
    platform::End();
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
