#include "scene/game/GameScene.h"

#include "effect/BackGroundManager.h"
#include "library/SongAnalysis.h"
#include "library/SongDamage.h"
#include "music/LoadedSong.h"
#include "music/NewMusic.h"
#include "platform/audio/AudioBuffer.h"
#include "platform/audio/Sound.h"
#include "platform/input/Input.h"
#include "platform/system/System.h"
#include "platform/system/Utf8Path.h"
#include "platform/text/Text.h"
#include "platform/video/Graphics.h"
#include "play/Play.h"
#include "play/ReplayMark.h"
#include "play/Result.h"
#include "records/Records.h"
#include "replay/Playback.h"
#include "replay/Recorder.h"
#include "resource/Font.h"
#include "resource/KeyHints.h"
#include "resource/Pad.h"
#include "scene/Parameter.h"
#include "scene/game/ExportKey.h"
#include "sharing/VideoExportJob.h"
#include "ui/PanelLook.h"

#include <string_view>

namespace
{

constexpr std::string_view kLoadingText = "- NOW LORDING -";
constexpr std::string_view kPercentFormat = "%d％";
// The pause menu's choices, in the order shown.
enum PauseChoice : int { kResume, kRetry, kToWheel, kToTitle };

int loadingFont()
{
    return Font::ladder(5);
}

} // namespace

GameScene::GameScene(IOnSceneChangedListener* sceneListener, const Parameter& parameter,
                     std::shared_ptr<replay::Playback> watch)
    : AbstractScene(sceneListener), stage(parameter.get("Stage")), musicNum(parameter.get("MusicNum")),
      playback(std::move(watch))
{
    backGroundManager = std::make_shared<BackGroundManager>();
    play = std::make_unique<Play>(stage, musicNum);
    // Where a recording takes the random generator's state, a watched replay puts back the recorded one.
    if (playback)
        replay::restoreRandom(playback->recorded());
    else
        recorder = std::make_unique<replay::Recorder>(stage, musicNum);
}

// The result and the board go first, then the background, then the rest of the play with its grids last.
GameScene::~GameScene()
{
    // A --record run that stops inside its first play still writes the play so far.
    if (recorder && !recorder->empty() && state == GameSceneState::play && replay::recordPathPending())
        saveReplay(false);
    play->result.reset();
    play->board.reset();
    backGroundManager.reset();
    play.reset();
}

void GameScene::update()
{
    switch (state) {
    case GameSceneState::loading:
        loadNextTask();
        break;
    case GameSceneState::intro:
        // The background has waited for this state; its fade over, the play begins.
        if (backGroundManager->update(true))
            state = GameSceneState::play;
        break;
    case GameSceneState::play:
        if (playback) {
            runWatchedFrames();
            break;
        }
        if (pauseMenu) {
            updatePause();
            break;
        }
        if (Pad::getInstance().pause() == 1 || platform::WindowFocusLost()) {
            pause();
            break;
        }
        if (songPaused) {
            platform::PlaySoundMem(LoadedSong::getInstance().soundHandle, platform::DX_PLAYTYPE_LOOP, false);
            songPaused = false;
        }
        if (recorder->run(*play, PlayInput::sample())) {
            state = GameSceneState::result;
            saveReplay(true);
        }
        break;
    case GameSceneState::result:
        if (Pad::getInstance().get(PadButton::decide) == 1)
            state = GameSceneState::leave;
        else if (resultShortcut())
            return;
        ++play->result->count;
        break;
    case GameSceneState::leave:
        leave();
        break;
    }
}

void GameScene::loadNextTask()
{
    if (loadStep == Play::kLoadSteps)
        state = GameSceneState::intro;
    // The song decodes on a worker thread; its step (and the loading screen at 30 %) holds until it is done.
    else if (loadStep < Play::kLoadSteps && !play->load(loadStep))
        return;
    // A watched replay needs the very samples it was recorded with.
    std::string error;
    if (loadStep == Play::kMusicLoadStep) {
        const auto samples = platform::softSoundBuffer(LoadedSong::getInstance().softSoundHandle);
        if (!samples || SongDamage::tooLittleToPlay(*samples)) {
            if (playback)
                playback->refuse(replay::kSongMissing,
                                 "the song \"" + playback->recorded().song.name + "\" does not decode");
            backToWheel(samples ? SongDamage::reason(samples->damage) : SongAnalysis::kUndecodable);
            return;
        }
    }
    if (playback && loadStep == Play::kLoadSteps &&
        !replay::sameSamples(playback->recorded().song, musicNum, &error))
        playback->refuse(replay::kSongMissing, error);
    ++loadStep;
}

void GameScene::backToWheel(const std::string& reason)
{
    NewMusic::getInstance().markUnreadable(musicNum, reason);
    // Popping destroys this scene inside the call: nothing may follow it.
    listener->onSceneChanged(SceneId::none, Parameter{}, 1, false);
}

void GameScene::runWatchedFrames()
{
    const int frames = Pad::getInstance().get(PadButton::c) > 0 ? replay::Playback::kFastFrames : 1;
    bool ended = false;
    for (int i = 0; i < frames && !ended; ++i)
        ended = playback->frame(*play);
    playback->endShownFrame(LoadedSong::getInstance().soundHandle);
    if (ended) {
        state = GameSceneState::result;
        play->result->watching = true;
        playback->report(*play);
    }
}

void GameScene::saveReplay(bool finished)
{
    const replay::Replay made = recorder->finish(*play, finished);
    const auto saved = replay::save(made);
    recorder.reset();
    if (saved && play->result) {
        savedReplayPath = *saved;
        play->result->savedReplay = platform::Utf8FromPath(platform::PathFromUtf8(*saved).filename());
    }
    // Only a play that reached the result panel counts for the song's records.
    if (finished && play->result) {
        play->result->newRecord =
            records::countPlay(made, Result::markOf(*play->enemyManager, *play->player));
        play->result->recordFault = records::current().lastFault();
    }
}

void GameScene::pause()
{
    const int song = LoadedSong::getInstance().soundHandle;
    // Before the boss's first attack the song has not started: there is nothing to stop.
    songPaused = platform::CheckSoundMem(song) == 1;
    if (songPaused)
        platform::StopSoundMem(song);
    pauseMenu = std::make_unique<ChoiceMenu>(
        "- Pause -", std::vector<std::string>{"再開", "やり直す", "曲選択へ", "タイトルへ"});
}

void GameScene::updatePause()
{
    switch (pauseMenu->update()) {
    case ChoiceMenu::kCancelled:
    case kResume:
        pauseMenu.reset();
        break;
    case kRetry:
        leaveFor(SceneId::game, 1, false);
        break;
    case kToWheel:
        leaveFor(SceneId::none, 1, false);
        break;
    case kToTitle:
        leaveFor(SceneId::title, 0, true);
        break;
    default:
        break;
    }
}

bool GameScene::resultShortcut()
{
    if (playback)
        return false;
    const Pad& pad = Pad::getInstance();
    if (pad.get(PadButton::x) == 1) {
        leaveFor(SceneId::game, 1, false);
        return true;
    }
    if (pad.get(PadButton::escape) == 1) {
        leaveFor(SceneId::none, 1, false);
        return true;
    }
    // The panel stays, and the game goes on while the video is written; the panel says what the key did.
    if (exportKey::pressed(pad.followed())) {
        VideoExportJob& job = VideoExportJob::current();
        exportNotice = job.notice(job.start(savedReplayPath));
    }
    return false;
}

void GameScene::leaveFor(SceneId scene, int popCount, bool stackClear)
{
    recorder.reset();
    LoadedSong::getInstance().release();
    // A new play of the same song, or the wheel beneath this scene, which is still centred on it.
    Parameter parameter;
    parameter.set("MusicNum", musicNum);
    parameter.set("Stage", stage);
    listener->onSceneChanged(scene, parameter, popCount, stackClear);
}

void GameScene::leave()
{
    // A watched replay was the run's only business.
    if (playback) {
        LoadedSong::getInstance().release();
        playback->leave();
        return;
    }
    leaveFor(SceneId::title, 0, true);
}

void GameScene::draw()
{
    switch (state) {
    case GameSceneState::loading:
        backGroundManager->draw();
        drawLoading();
        drawSongName(560);
        break;
    case GameSceneState::intro:
        backGroundManager->draw();
        break;
    case GameSceneState::play:
        backGroundManager->draw();
        play->draw();
        if (pauseMenu)
            pauseMenu->draw();
        break;
    case GameSceneState::result:
        backGroundManager->draw();
        play->drawResult();
        // The result panel is drawn only for a stage fought against its own boss (stage 0).
        if (stage == 0) {
            drawSongName(320);
            if (!playback)
                drawResultHint();
        }
        break;
    case GameSceneState::leave:
        break;
    }
    if (playback)
        drawReplayMark(state == GameSceneState::play && Pad::getInstance().get(PadButton::c) > 0);
}

void GameScene::keepDrawSettings()
{
    if (state != GameSceneState::leave && !backGroundManager->layers.empty())
        platform::SetDrawBlendMode(platform::DX_BLENDMODE_NOBLEND, 0);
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
    platform::DrawFormatStringToHandle(640 - percentWidth / 2, 500, white, font, "%d％", loadStep * 10);
}

void GameScene::drawSongName(int y) const
{
    const NewMusic& music = NewMusic::getInstance();
    if (musicNum < 0 || musicNum >= music.songCount)
        return;
    panelLook::drawCentred(music.getMusicData(musicNum)->name, y, platform::GetColor(255, 224, 148),
                           Font::ladder(4));
}

std::string GameScene::resultHint(const KeyHints& keys)
{
    const std::string exportName = exportKey::name(keys);
    return keys.name(PadButton::x, "キー") + "：もう一度　" + keys.name(PadButton::escape, "キー") +
           "：曲選択へ" + (exportName.empty() ? "" : "　" + exportName + "：動画に書き出す");
}

void GameScene::drawResultHint() const
{
    // Under the prompt: the line above it is the new record's.
    panelLook::drawCentred(resultHint(KeyHints::current()), 662, platform::GetColor(200, 200, 200),
                           Font::ladder(3));
    if (!exportNotice.empty())
        panelLook::drawCentred(exportNotice, 686, platform::GetColor(200, 200, 200), Font::ladder(3));
    drawVideoExportMark(VideoExportJob::current());
}
