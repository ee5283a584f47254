#pragma once

#include <functional>
#include <string>

class EnemyManager;
class SoundWave;
class Player;
class Shot;

// A pattern: called once per attack frame with the boss's Shot, the song analysis, the boss and the player.
using DanmakuPattern = std::function<void(Shot&, const SoundWave&, const EnemyManager&, const Player&)>;

// One entry of the danmaku catalogue: the name the cut-in shows and the pattern it runs.
class DanmakuData
{
  public:
    DanmakuData(std::string cutInName, DanmakuPattern attack);

    const std::string name;
    const DanmakuPattern pattern;
};
