#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/system/Runtime.h"

namespace fixtures
{
class TempFolder;
}

// The one way tests start the platform: headless (no window, no audio device, the clock and the mixer
// advancing exactly one frame, 800 samples at 48 kHz, per ScreenFlip), with an input script, driven frame
// by frame. Its plays keep their records and replays in a data folder of its own (XDG_DATA_HOME for the
// session's length), so that no run sees what an earlier one left.
//
// Its lifetime is the test's choice: a local or fixture member for one test, a suite fixture's static for
// one suite, ProgramSession for the whole program.
namespace testsupport
{

class HeadlessSession
{
  public:
    // Any run options; the session is headless whatever `options.headless` says.
    explicit HeadlessSession(platform::RunOptions options);
    explicit HeadlessSession(const std::string& inputScript = {});
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    bool started() const { return initResult == 0; }
    // The frame loop's platform half: window messages, presenting the last frame, clearing. After it the
    // input of the next loop iteration is in force.
    void beginFrame();
    // Presents `frames` frames and nothing else: the clock and the mixer move that many frames on.
    static void advance(int frames);

  private:
    std::unique_ptr<fixtures::TempFolder> dataFolder;
    std::optional<std::string> savedDataHome;
    int initResult = -1;
};

// Samples the keyboard and the joypad into the held-frame counters, as the frame loop does first.
void sampleInput();

// A session for the whole test program, started before its first test and ended after its last: for
// suites whose pictures, sounds and fonts load once per process and live as long as the session that
// loaded them. Install it once, at namespace scope:
//   auto* const program = testsupport::ProgramSession::install();
// `afterStart` runs once the session has started, before the first test.
class ProgramSession : public ::testing::Environment
{
  public:
    static ProgramSession* install(std::function<void()> afterStart = {});
    void SetUp() override;
    void TearDown() override;
    // The running session, for suites that drive the frames themselves.
    HeadlessSession& running() { return *session; }

  private:
    explicit ProgramSession(std::function<void()> afterStart) : afterStart(std::move(afterStart)) {}
    std::function<void()> afterStart;
    std::unique_ptr<HeadlessSession> session;
};

} // namespace testsupport
