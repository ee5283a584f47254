#pragma once

#include <cstdint>
#include <memory>

#include "play/PlayInput.h"

class Player;
class EnemyManager;
class BulletManager;
class MusicManager;
class Collision;
class EffectManager;
class CutIn;
class Board;
class Result;
class PlayState;

// One play of a song against a boss as a single unit: it owns the play's objects, builds them in the
// loading order, runs each play frame in its fixed order from one input value and draws the play and the
// frozen result picture. Nothing in a frame reads the keyboard, the joypad or the song's position other
// than through the input, so the same inputs from the same start give the same play.
class Play
{
  public:
    // Loading steps 0 to 8: player, enemy manager with the boss, bullet manager, music manager (which
    // loads the song), collision grids, effects, cut-in, board, result.
    static constexpr int kLoadSteps = 9;
    // The step that decodes the song.
    static constexpr int kMusicLoadStep = 3;

    // Nothing is built yet; stage chooses the boss, musicNum the song of the song library.
    Play(int stageNumber, int songNumber);
    // The grids go last: they must outlive every body registered in them.
    ~Play();
    Play(const Play&) = delete;
    Play& operator=(const Play&) = delete;

    // Builds the object of this loading step. The music manager's step first waits for the song's decode,
    // started here in the background: it answers false and builds nothing until the decode is done.
    bool load(int step);
    // Every loading step in order, waiting for the song's decode.
    void loadAll();

    // One play frame: player, boss, firing, the player's shots, the danmaku step, the song and its
    // analysis, the hits on the player and on the boss, effects, cut-in, board. True when the play ended
    // in this frame: the last life is lost and its wait has passed 30 frames, or the boss's last phase is
    // won.
    bool frame(const PlayInput& input);

    // The play above the background, bottom to top: effects, player, boss, bullets, board, cut-in.
    void draw();
    // The frozen picture of the result screen above the background: player, boss and, in stage 0, the
    // result panel. No bullets, effects, board or cut-in.
    void drawResult();

    // Every object's state, the random generator's included, field by field, in a fixed order.
    void record(PlayState& state) const;
    // The FNV-1a hash of record().
    std::uint64_t stateHash() const;

    int stage;
    int musicNum;
    // Declared first so that it is destroyed last, whatever the destructor does before.
    std::shared_ptr<Collision> collision;
    std::shared_ptr<Player> player;
    std::shared_ptr<EnemyManager> enemyManager;
    std::shared_ptr<BulletManager> bulletManager;
    std::shared_ptr<MusicManager> musicManager;
    std::shared_ptr<EffectManager> effectManager;
    std::shared_ptr<CutIn> cutIn;
    std::shared_ptr<Board> board;
    std::shared_ptr<Result> result;

  private:
    void fire(const PadState& pad);
};
