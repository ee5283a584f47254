#pragma once

#include <memory>
#include <string>

#include "play/Play.h"
#include "support/HeadlessSession.h"

namespace testsupport
{

// A play of a song of the game folder against boss 0 on the headless platform, built in the loading order,
// advanced one play frame at a time as the game scene runs it in the frame loop.
class PlayRun
{
  public:
    explicit PlayRun(const std::string& inputScript, int musicNum = 0);
    ~PlayRun();
    PlayRun(const PlayRun&) = delete;
    PlayRun& operator=(const PlayRun&) = delete;

    // One frame: presents the last one (advancing the song by a frame), samples input, runs the play frame
    // with it. True when the play ended in this frame.
    bool frame();
    // Presents the last frame and samples input, without the play frame.
    void beginFrame();
    // Ends this play as leaving the result does (the song is stopped and released) and starts a new one in
    // the same session, with a new input script and the random generator back at the session's seed. The
    // resources loaded once per process stay valid only within one session, so plays that are compared
    // must share it.
    void restart(const std::string& inputScript);

    HeadlessSession session;
    // Built after the session: the play's sounds and pictures go before the platform ends.
    std::unique_ptr<Play> play;

  private:
    int musicNum;
    unsigned int seed;
    void releaseSong();
};

} // namespace testsupport
