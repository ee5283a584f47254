#pragma once

#include <string>

// The platform started headless in the test process, with an input script, driven frame by frame.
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
    int initResult = -1;
};

// Samples the keyboard and the joypad into the held-frame counters, as the frame loop does first.
void sampleInput();

} // namespace testsupport
