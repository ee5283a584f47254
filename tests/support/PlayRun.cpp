/*
 * Owns a headless session and the play running in it, and can swap that play for a new one without
 * ending the session.
 */
#include "support/PlayRun.h"

#include "music/LoadedSong.h"
#include "music/NewMusic.h"
#include "platform/audio/Sound.h"
#include "platform/input/Input.h"
#include "platform/system/System.h"
#include "platform/video/Graphics.h"

namespace testsupport
{

PlayRun::PlayRun(const std::string& inputScript, int musicNum)
    : session(inputScript), play(std::make_unique<Play>(0, musicNum)), musicNum(musicNum),
      seed(platform::GetRandState().seed)
{
    play->loadAll();
}

PlayRun::~PlayRun()
{
    // The play goes before the song is released, and the session, a member, ends after both.
    play.reset();
    releaseSong();
}

void PlayRun::beginFrame()
{
    session.beginFrame();
    sampleInput();
}

bool PlayRun::frame()
{
    beginFrame();
    return play->frame(PlayInput::sample());
}

void PlayRun::restart(const std::string& inputScript)
{
    play.reset();
    releaseSong();
    platform::RestartInputScript(inputScript);
    // Seeded before the play is built, so random numbers drawn while loading repeat too.
    platform::SRand(seed);
    play = std::make_unique<Play>(0, musicNum);
    play->loadAll();
}

void PlayRun::releaseSong()
{
    LoadedSong::getInstance().release();
}

} // namespace testsupport
