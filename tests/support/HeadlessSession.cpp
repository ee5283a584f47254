/*
 * Runs the platform without a window for tests, with its data in a temporary folder. The
 * constructor redirects XDG_DATA_HOME, then configures and initialises the platform; the
 * destructor ends the platform before restoring the variable. ProgramSession holds one such
 * session for GoogleTest and checks that it started before running the callback.
 */
#include "support/HeadlessSession.h"

#include <cstdlib>

#include "platform/frame/Frame.h"
#include "platform/system/Utf8Path.h"
#include "resource/Keyboard.h"
#include "resource/Pad.h"
#include "support/AudioFixtures.h"
#include "support/Environment.h"

namespace testsupport
{

HeadlessSession::HeadlessSession(platform::RunOptions options)
    : dataFolder(std::make_unique<fixtures::TempFolder>())
{
    // Copied into a string because the pointer from getenv may not survive the change below; an
    // unset variable leaves savedDataHome empty.
    if (const char* old = std::getenv("XDG_DATA_HOME"))
        savedDataHome = old;
    setEnvironment("XDG_DATA_HOME", platform::Utf8FromPath(dataFolder->path()));
    options.headless = true;
    platform::Configure(options);
    initResult = platform::Init();
}

HeadlessSession::HeadlessSession(const std::string& inputScript)
    : HeadlessSession([&] {
          platform::RunOptions options;
          options.inputScript = inputScript;
          return options;
      }())
{
}

HeadlessSession::~HeadlessSession()
{
    platform::End();
    setEnvironment("XDG_DATA_HOME", savedDataHome);
}

void HeadlessSession::beginFrame()
{
    platform::ProcessMessage();
    platform::ScreenFlip();
    platform::ClearDrawScreen();
}

void HeadlessSession::advance(int frames)
{
    for (int i = 0; i < frames; ++i)
        platform::ScreenFlip();
}

void sampleInput()
{
    Keyboard::getInstance().update();
    Pad::getInstance().update();
    Pad::getInstance().mergeKeyboard();
}

ProgramSession* ProgramSession::install(std::function<void()> afterStart)
{
    // GoogleTest takes ownership and deletes the environment, so callers must not delete the
    // returned pointer.
    auto* program = new ProgramSession(std::move(afterStart));
    ::testing::AddGlobalTestEnvironment(program);
    return program;
}

void ProgramSession::SetUp()
{
    session = std::make_unique<HeadlessSession>();
    ASSERT_TRUE(session->started());
    if (afterStart)
        afterStart();
}

void ProgramSession::TearDown()
{
    session.reset();
}

} // namespace testsupport
