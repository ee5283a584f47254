#pragma once

#include <memory>
#include <string>

#include "support/HeadlessSession.h"

class BulletManager;
class Collision;
class EnemyManager;
class MusicManager;
class Player;

namespace testsupport
{

// Samples the keyboard and the joypad into the held-frame counters, as the frame loop does first.
void sampleInput();

// A play of song 0 against boss 0 on the headless platform, advanced one play frame at a time in the
// game scene's order: player, boss, firing, the player's shots, the danmaku step, the music, the hits.
class PlayDriver
{
  public:
    explicit PlayDriver(const std::string& inputScript);
    ~PlayDriver();
    PlayDriver(const PlayDriver&) = delete;
    PlayDriver& operator=(const PlayDriver&) = delete;

    // One frame: presents the last one (advancing the song by a frame), samples input, runs the play frame.
    void frame();

    HeadlessSession session;
    // Declared first among the tasks so that it goes last: the grids outlive every body in them.
    std::shared_ptr<Collision> collision;
    std::shared_ptr<Player> player;
    std::shared_ptr<EnemyManager> enemyManager;
    std::shared_ptr<BulletManager> bulletManager;
    std::shared_ptr<MusicManager> musicManager;
};

} // namespace testsupport
