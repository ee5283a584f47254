#pragma once

#include <memory>
#include <optional>
#include <string>

namespace fixtures
{
class TempFolder;
}

// The platform started headless in the test process, with an input script, driven frame by frame. Its
// plays keep their records and replays in a data folder of its own (XDG_DATA_HOME for the session's
// length), so that no run sees what an earlier one left.
namespace testsupport
{

class HeadlessSession
{
  public:
    explicit HeadlessSession(const std::string& inputScript = {});
    ~HeadlessSession();
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    bool started() const { return initResult == 0; }
    // The frame loop's platform half: window messages, presenting the last frame, clearing. After it the
    // input of the next loop iteration is in force.
    void beginFrame();

  private:
    std::unique_ptr<fixtures::TempFolder> dataFolder;
    std::optional<std::string> savedDataHome;
    int initResult = -1;
};

// Samples the keyboard and the joypad into the held-frame counters, as the frame loop does first.
void sampleInput();

} // namespace testsupport
