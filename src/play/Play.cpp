/*
 * Builds a play step by step, advances it frame by frame and draws it. load fills one object per
 * step; frame and draw use those objects unchecked, so every step must have answered true before
 * the first frame. Within a frame the bodies move first, sharing the two grids of collision, then
 * the song is analysed, and only then are hits resolved. Effects, cut-in and board follow, and the
 * end of the play is judged last, from the state all of these have left.
 */
#include "play/Play.h"

#include <chrono>
#include <thread>

#include "actor/Boss.h"
#include "actor/BossDataList.h"
#include "actor/EnemyManager.h"
#include "actor/Player.h"
#include "bullet/Bullet.h"
#include "danmaku/BulletManager.h"
#include "danmaku/Shot.h"
#include "effect/CutIn.h"
#include "effect/EffectManager.h"
#include "music/LoadedSong.h"
#include "music/MusicManager.h"
#include "music/NewMusic.h"
#include "platform/audio/Sound.h"
#include "play/Board.h"
#include "play/Collision.h"
#include "play/Result.h"
#include "resource/Pad.h"
#include "resource/Sound.h"

namespace
{

constexpr float kBossStartX = 640.0f;
constexpr float kBossStartY = -100.0f;

// Stage 1 is boss 1 when it has a definition; any stage without its own boss plays boss 0, so a play always
// has a boss with phases to fight.
int bossIndexForStage(int stage)
{
    const auto& definitions = BossDataList::getInstance().dataList;
    // With 3 definitions, stages 0 to 2 pick their own boss, while 3 or -1 gives 0.
    return stage >= 0 && stage < static_cast<int>(definitions.size()) ? stage : 0;
}

} // namespace

PlayInput PlayInput::sample()
{
    return PlayInput{Pad::getInstance().state(),
                     platform::GetHeardPositionSoundMem(LoadedSong::getInstance().soundHandle)};
}

Play::Play(int stageNumber, int songNumber) : stage(stageNumber), musicNum(songNumber) {}

Play::~Play()
{
    result.reset();
    board.reset();
    cutIn.reset();
    effectManager.reset();
    musicManager.reset();
    bulletManager.reset();
    enemyManager.reset();
    player.reset();
    collision.reset();
}

bool Play::load(int step)
{
    switch (step) {
    case 0:
        player = std::make_shared<Player>();
        break;
    case 1:
        enemyManager = std::make_shared<EnemyManager>();
        enemyManager->boss = std::make_shared<Boss>(kBossStartX, kBossStartY, bossIndexForStage(stage));
        break;
    case 2:
        bulletManager = std::make_shared<BulletManager>();
        break;
    case kMusicLoadStep:
        // After a false the caller must repeat this same step. The handles passed below are read
        // from LoadedSong only once loadMusic has run.
        if (!NewMusic::getInstance().prepareMusic(musicNum))
            return false;
        NewMusic::getInstance().loadMusic(musicNum);
        musicManager = std::make_shared<MusicManager>(musicNum, LoadedSong::getInstance().soundHandle,
                                                      LoadedSong::getInstance().softSoundHandle);
        break;
    case 4:
        collision = std::make_shared<Collision>();
        break;
    case 5:
        effectManager = std::make_shared<EffectManager>();
        break;
    case 6:
        cutIn = std::make_shared<CutIn>();
        break;
    case 7:
        board = std::make_shared<Board>();
        break;
    case 8:
        result = std::make_shared<Result>();
        break;
    default:
        break;
    }
    return true;
}

void Play::loadAll()
{
    for (int step = 0; step < kLoadSteps; ++step) {
        // Only the song's step can answer false, so the sleep paces just the wait for its decode.
        while (!load(step))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool Play::frame(const PlayInput& input)
{
    player->update(collision->enemyGrid, input.pad);
    enemyManager->getBoss()->update(collision->shotGrid);
    fire(input.pad);
    for (auto& shot : bulletManager->playerShot->bullets)
        shot->update(collision->shotGrid);
    ++bulletManager->playerShot->count;
    // Runs before the music manager's update, so the danmaku step reads the analysis left by the
    // previous frame. Swapping the two would change every play.
    bulletManager->update(*enemyManager, *player, *musicManager->soundWave, collision->enemyGrid);
    musicManager->update(enemyManager->getBoss()->isAttacking(), input.songPosition);

    if (Mover* hit = player->findHit(collision->enemyGrid))
        collision->hitPlayer(*bulletManager, *player, hit);
    // The player takes at most one hit a frame, the boss as many as are found. The loop ends only
    // because hitBoss makes each hit body stop being found.
    while (Mover* hit = enemyManager->getBoss()->findHit(collision->shotGrid))
        collision->hitBoss(*bulletManager, *enemyManager, hit);

    effectManager->update(*enemyManager, *bulletManager);
    cutIn->update(*enemyManager);
    board->update();

    bool ended = false;
    const auto& boss = *enemyManager->getBoss();
    // With no lives left, frameCount 30 still plays on and 31 ends the play.
    if (player->lives == 0 && player->frameCount > 30)
        ended = true;
    // Read in place: a copy of the list every play frame would allocate.
    const auto& definition = *BossDataList::getInstance().dataList.at(boss.bossIndex);
    // phase is then one past the last index, 10 for a boss with ten phases, so it no longer
    // selects a phase.
    if (boss.phase == static_cast<int>(definition.phases.size()))
        ended = true;
    return ended;
}

void Play::fire(const PadState& pad)
{
    if (pad.get(PadButton::decide) <= 0 || player->state != PlayerState::inControl)
        return;
    if (pad.get(PadButton::slow) != 0)
        bulletManager->shootFocused(*player);
    else
        bulletManager->shoot(*player);
    int shotSound = Sound::getInstance().shotSound;
    platform::ChangeVolumeSoundMem(204, shotSound);
    // Started only when it is not already sounding, so a held button does not restart it every
    // frame.
    if (platform::CheckSoundMem(shotSound) == 0)
        platform::PlaySoundMem(shotSound, platform::DX_PLAYTYPE_BACK, true);
}

void Play::draw()
{
    effectManager->draw();
    player->draw();
    enemyManager->draw();
    bulletManager->draw();
    board->draw(*player, *enemyManager);
    cutIn->draw();
}

void Play::drawResult()
{
    player->draw();
    enemyManager->draw();
    if (stage == 0)
        result->draw(*enemyManager, *player);
}
