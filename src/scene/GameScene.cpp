/*
 * Drives one play through a state number that update and draw both switch on. While loading, an
 * update runs at most one step, and a subsystem's pointer stays null until its step has run, so
 * state must not reach 2 before the last step. Play frames then move the bodies, handing them the
 * grids held by collision, and look for hits in those same grids. A lost or won play waits in
 * state 3 for decide, and the next update leaves for the title.
 */
#include "scene/GameScene.h"

#include "actor/Boss.h"
#include "actor/BossDataList.h"
#include "actor/EnemyManager.h"
#include "actor/Player.h"
#include "app/Parameter.h"
#include "bullet/Bullet.h"
#include "bullet/BulletManager.h"
#include "danmaku/Shot.h"
#include "effect/BackGroundManager.h"
#include "effect/CutIn.h"
#include "effect/EffectManager.h"
#include "music/MusicManager.h"
#include "music/NewMusic.h"
#include "object/Collision.h"
#include "platform/audio/Sound.h"
#include "platform/system/System.h"
#include "platform/text/Text.h"
#include "platform/video/Graphics.h"
#include "resource/Font.h"
#include "resource/Pad.h"
#include "resource/Sound.h"
#include "scene/Board.h"
#include "scene/Result.h"

#include <string_view>

namespace
{

constexpr float kBossStartX = 640.0f;
constexpr float kBossStartY = -100.0f;
constexpr std::string_view kLoadingText = "- NOW LORDING -";
constexpr std::string_view kPercentFormat = "%d％";

int loadingFont()
{
    const auto& ladder = Font::getInstance().sizeLadder;
    return ladder.size() > 5 ? ladder[5] : -1;
}

// Stage 1 is boss 1 when it has a definition; any stage without its own boss plays boss 0, so a play always
// has a boss with phases to fight.
int bossIndexForStage(int stage)
{
    auto definitions = BossDataList::getInstance().getDataList();
    // With three definitions, stages 0 to 2 keep their number, while 3 or -1 falls back to 0.
    return stage >= 0 && stage < static_cast<int>(definitions.size()) ? stage : 0;
}

} // namespace

GameScene::GameScene(IOnSceneChangedListener* listener, const Parameter& parameter)
    : AbstractScene(listener), stage(parameter.get("Stage")), musicNum(parameter.get("MusicNum"))
{
    // Built here rather than in a loading step because the loading screen already draws it.
    backGroundManager = std::make_shared<BackGroundManager>();
}

// The grids must outlive every body registered in them, so they go last.
GameScene::~GameScene()
{
    // Written out because default destruction runs against the order of declaration, which would
    // free collision before the music, the bullets, the enemies and the player.
    result.reset();
    board.reset();
    backGroundManager.reset();
    cutIn.reset();
    effectManager.reset();
    musicManager.reset();
    bulletManager.reset();
    enemyManager.reset();
    player.reset();
    collision.reset();
}

void GameScene::update()
{
    switch (state) {
    case 0:
        loadNextTask();
        break;
    case 1:
        // This class has no line that moves state from 1 to 2; state is handed to the background
        // manager, and play starts once it reads 2.
        backGroundManager->update(state);
        break;
    case 2:
        playFrame();
        break;
    case 3:
        // Only a fresh press counts, so a decide key still held from firing does not skip the
        // result.
        if (Pad::getInstance().get(PadButton::decide) == 1)
            state = 4;
        ++result->count;
        break;
    case 4:
        leave();
        break;
    default:
        break;
    }
}

// Runs the step numbered loadStep and then advances it. Steps 0 to 8 build the subsystems and step
// 9 ends loading; a step that has to wait returns early, so the same number is tried again on the
// next update.
void GameScene::loadNextTask()
{
    switch (loadStep) {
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
    case 3:
        // The song decodes on a worker thread; the step (and the loading screen at 30 %) holds until it is done.
        if (!NewMusic::getInstance().prepareMusic(musicNum))
            return;
        // Reached only once prepareMusic has reported the song ready.
        musicManager = std::make_shared<MusicManager>(musicNum);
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
    case 9:
        state = 1;
        break;
    default:
        break;
    }
    ++loadStep;
}

// Runs one frame in a fixed order: bodies move, hits are resolved, then effects, cut-in and board
// follow, and the end of the play is tested last, so the deciding frame is still completed in
// full.
void GameScene::playFrame()
{
    player->update(*collision);
    enemyManager->getBoss()->update(*collision);
    // Firing comes before the loop over the shots, so a shot added to playerShot now is also
    // updated in this frame.
    fire();
    for (auto& shot : bulletManager->playerShot->bullets)
        shot->update(collision->shotGrid);
    ++bulletManager->playerShot->count;
    bulletManager->update(*enemyManager, *player, *musicManager, collision->enemyGrid);
    musicManager->update(*enemyManager);

    // At most one hit on the player is handled per frame, whereas the loop below works through the
    // hits on the boss.
    if (Mover* hit = player->findHit(collision->enemyGrid))
        collision->hitPlayer(*bulletManager, *player, hit);
    // Ends only when findHit returns null, so hitBoss has to leave the shot it was given no longer
    // findable.
    while (Mover* hit = enemyManager->getBoss()->findHit(collision->shotGrid))
        collision->hitBoss(*bulletManager, *enemyManager, hit);

    effectManager->update(*enemyManager, *bulletManager);
    cutIn->update(*enemyManager);
    board->update();

    const auto& boss = *enemyManager->getBoss();
    // Both conditions are needed: with no lives left, the play still runs on until frameCount
    // reaches 31.
    if (player->lives == 0 && player->frameCount > 30)
        state = 3;
    // Read in place: a copy of the list every play frame would allocate.
    const auto& definition = *BossDataList::getInstance().dataList.at(boss.bossIndex);
    // Phases count from 0, so a value equal to their number is one past the last: with five
    // phases, 5 ends the play.
    if (boss.phase == static_cast<int>(definition.phases.size()))
        state = 3;
}

// Fires in every frame decide is held, not just on the press, as long as the player's state is 0.
void GameScene::fire()
{
    auto& pad = Pad::getInstance();
    if (pad.get(PadButton::decide) <= 0 || player->state != 0)
        return;
    if (pad.get(PadButton::slow) != 0)
        bulletManager->shootFocused(*player);
    else
        bulletManager->shoot(*player);
    int shotSound = Sound::getInstance().shotSound;
    platform::ChangeVolumeSoundMem(204, shotSound);
    // Started only when it is not already sounding, so held fire does not restart the effect every
    // frame.
    if (platform::CheckSoundMem(shotSound) == 0)
        platform::PlaySoundMem(shotSound, platform::DX_PLAYTYPE_BACK, true);
}

void GameScene::leave()
{
    auto& music = NewMusic::getInstance();
    platform::StopSoundMem(music.soundHandle);
    platform::DeleteSoftSound(music.softSoundHandle);
    platform::DeleteGraph(music.soundHandle, false);
    // Clearing the stack destroys this scene inside the call: nothing may follow it.
    listener->onSceneChanged(SceneId::title, Parameter{}, 0, true);
}

// Draws back to front, so later calls cover earlier ones. State 4 draws nothing, and the result
// state leaves out bullets, effects and board.
void GameScene::draw()
{
    switch (state) {
    case 0:
        backGroundManager->draw();
        drawLoading();
        break;
    case 1:
        backGroundManager->draw();
        break;
    case 2:
        backGroundManager->draw();
        effectManager->draw();
        player->draw();
        enemyManager->draw();
        bulletManager->draw();
        board->draw(*player, *enemyManager);
        cutIn->draw();
        break;
    case 3:
        backGroundManager->draw();
        player->draw();
        enemyManager->draw();
        // Other stages show no panel, yet they still wait in state 3 for decide.
        if (stage == 0)
            result->draw(*enemyManager, *player);
        break;
    default:
        break;
    }
}

void GameScene::drawLoading()
{
    int font = loadingFont();
    unsigned int white = platform::GetColor(255, 255, 255);
    int titleWidth =
        platform::GetDrawStringWidthToHandle(kLoadingText, static_cast<int>(kLoadingText.size()), font);
    platform::DrawStringToHandle(640 - titleWidth / 2, 460, kLoadingText, white, font, 0, false);
    // Centred by the width of the format text itself, not of the number drawn.
    int percentWidth =
        platform::GetDrawStringWidthToHandle(kPercentFormat, static_cast<int>(kPercentFormat.size()), font);
    // Step 3 reads 30. The full-width percent sign is ordinary text to the formatter, so it needs
    // no doubling.
    platform::DrawFormatStringToHandle(640 - percentWidth / 2, 500, white, font, "%d％", loadStep * 10);
}
