// Whole plays through the real frame loop: the headless platform, a real Looper with its registries, the
// generated assets and the demo song of the game folder, and scripted input. The script presses Z on frame 5
// (the title opens the music select) and on frame 20 (the select pushes the game scene), so loading shows
// on frames 20 to 29, the intro cross-fade runs on frames 31 to 214 and the first play frame is 215.
//
// Each test starts a platform session of its own, as ctest runs every test in a process of its own. Headless,
// the Looper draws only the frames somebody looks at: the frames under test record their draws, which makes
// the loop draw them. Long stretches that only need the game to advance (winning phase after phase) run the
// top scene's update alone, after the same input sampling the Looper does.
// Phases are won quickly by setting the boss's hit points to 0 in its attack, and lives are lost by putting
// the player into the state the collision handler gives it on a hit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "actor/Boss.h"
#include "actor/EnemyManager.h"
#include "actor/Player.h"
#include "app/Looper.h"
#include "bullet/Bullet.h"
#include "danmaku/BulletManager.h"
#include "danmaku/DanmakuData.h"
#include "danmaku/DanmakuDataList.h"
#include "danmaku/Shot.h"
#include "effect/CutIn.h"
#include "music/LoadedSong.h"
#include "music/NewMusic.h"
#include "platform/audio/Sound.h"
#include "platform/input/Input.h"
#include "platform/system/System.h"
#include "platform/system/Utf8Path.h"
#include "platform/text/Text.h"
#include "platform/video/DrawRecord.h"
#include "platform/video/Graphics.h"
#include "play/Play.h"
#include "play/Result.h"
#include "replay/Recorder.h"
#include "resource/Font.h"
#include "resource/Image.h"
#include "scene/game/GameScene.h"
#include "scene/options/OptionsScene.h"
#include "scene/select/MusicSelectScene.h"
#include "scene/title/TitleScene.h"
#include "settings/PlayerSettings.h"
#include "settings/SettingsStore.h"
#include "sharing/VideoExportJob.h"
#include "support/AudioFixtures.h"
#include "support/Environment.h"
#include "support/HeadlessSession.h"

namespace
{

using platform::DrawCall;

constexpr int kGamePushedFrame = 20;
constexpr int kFirstIntroFrame = 31;
constexpr int kLastIntroFrame = 214;
constexpr int kFirstPlayFrame = 215;
constexpr std::string_view kPrompt = "Zキーを押すとタイトルに戻ります";
constexpr std::string_view kResultHint = "Xキー：もう一度　Escキー：曲選択へ";
// What the hint adds in a build that can export videos.
constexpr std::string_view kExportHint = "　Vキー：動画に書き出す";

// The name the demo song is shown by: under the loading text and on the result panel.
std::string songName()
{
    return NewMusic::getInstance().getMusicData(0)->name;
}

class EndToEnd : public ::testing::Test
{
  protected:
    void start(const std::string& script)
    {
        session = std::make_unique<testsupport::HeadlessSession>(script);
        ASSERT_TRUE(session->started());
        looper = std::make_unique<Looper>();
    }

    // One iteration of the game's frame loop.
    void frame()
    {
        session->beginFrame();
        looper->loop();
        ++frameNumber;
    }

    // One iteration of the frame loop with its draw calls recorded.
    std::vector<DrawCall> recordedFrame()
    {
        platform::StartDrawRecording();
        platform::ClearRecordedDrawCalls();
        frame();
        platform::StopDrawRecording();
        return platform::RecordedDrawCalls();
    }

    // One iteration of the frame loop without its drawing, for long stretches.
    void updateOnly()
    {
        session->beginFrame();
        testsupport::sampleInput();
        looper->topScene()->update();
        ++frameNumber;
    }

    void runFramesTo(int last)
    {
        while (frameNumber < last)
            frame();
    }

    template <class Scene> bool onTop() const { return dynamic_cast<Scene*>(looper->topScene()) != nullptr; }

    // The game scene when it is on top, else null.
    GameScene* game() const { return dynamic_cast<GameScene*>(looper->topScene()); }
    Boss& boss() const { return *game()->play->enemyManager->getBoss(); }

    // Advances without drawing until the boss fights phase lastPhase, winning every earlier phase as soon as
    // its attack begins.
    void winPhasesBefore(int lastPhase)
    {
        for (int guard = 0; guard < 20000; ++guard) {
            if (game() && game()->state == GameSceneState::play && boss().isAttacking()) {
                if (boss().phase == lastPhase)
                    return;
                boss().hp = 0;
            }
            updateOnly();
        }
        FAIL() << "phase " << lastPhase << " was never reached";
    }

    // As the collision handler does when a bullet meets the player.
    void hitPlayer(int livesBefore)
    {
        Player& player = *game()->play->player;
        player.lives = livesBefore;
        player.state = PlayerState::hit;
        player.frameCount = 0;
    }

    // What the result screen says in its first seconds: the heading, these lines of the play's marks, the
    // saved replay's line with the name of the file it went to, the prompt, the song and the keys.
    std::vector<std::string> resultTexts(const std::vector<std::string>& marks)
    {
        std::vector<std::string> texts{"- Result -"};
        texts.insert(texts.end(), marks.begin(), marks.end());
        const std::string& saved = game()->play->result->savedReplay;
        EXPECT_TRUE(std::filesystem::exists(platform::PathFromUtf8(replay::replayFolder()) /
                                            platform::PathFromUtf8(saved)))
            << saved;
        texts.insert(texts.end(), {"リプレイを保存しました", saved, std::string(kPrompt), songName(),
                                   std::string(kResultHint) +
                                       std::string(VideoExportJob::available() ? kExportHint : "")});
        return texts;
    }

    // The texts the scenes drew (the frame rate in the corner is the loop's, drawn with the default font).
    static std::vector<std::string> sceneTexts(const std::vector<DrawCall>& calls)
    {
        std::vector<std::string> texts;
        for (const DrawCall& call : calls) {
            if (!call.text.empty() && call.operation != "DrawFormatString")
                texts.push_back(call.text);
        }
        return texts;
    }

    static const DrawCall* findText(const std::vector<DrawCall>& calls, std::string_view text)
    {
        for (const DrawCall& call : calls) {
            if (call.text == text)
                return &call;
        }
        return nullptr;
    }

    static int width(std::string_view text, int font)
    {
        return platform::GetDrawStringWidthToHandle(text, static_cast<int>(text.size()), font);
    }

    // A new game from the title in the same session, under a new script and with the random generator back
    // at the session's seed; the song of the play before is released as leaving its result does.
    void restart(const std::string& script)
    {
        looper.reset();
        LoadedSong::getInstance().release();
        ASSERT_TRUE(platform::RestartInputScript(script));
        platform::SRand(seed);
        looper = std::make_unique<Looper>();
        frameNumber = 0;
    }

    // Runs frames through the loop, the draw recorder on or off, and keeps the play's state hash after each
    // (0 until the game scene has loaded its play). *drawCalls counts the calls recorded.
    std::vector<std::uint64_t> playHashes(int frames, bool recordDraws, std::size_t* drawCalls)
    {
        std::vector<std::uint64_t> hashes;
        if (recordDraws)
            platform::StartDrawRecording();
        for (int i = 0; i < frames; ++i) {
            platform::ClearRecordedDrawCalls();
            frame();
            *drawCalls += platform::RecordedDrawCalls().size();
            hashes.push_back(game() && game()->state != GameSceneState::loading ? game()->play->stateHash()
                                                                                : 0);
        }
        platform::StopDrawRecording();
        return hashes;
    }

    std::unique_ptr<testsupport::HeadlessSession> session;
    std::unique_ptr<Looper> looper;
    int frameNumber = 0;
    unsigned int seed = 0;
};

TEST_F(EndToEnd, ASongLoadsBehindItsProgressCrossFadesIntoPlayAndIsAnnounced)
{
    start("5 Z\n20 Z");
    runFramesTo(kGamePushedFrame - 1);
    ASSERT_NE(dynamic_cast<MusicSelectScene*>(looper->topScene()), nullptr);
    EXPECT_EQ(looper->sceneCount(), 2u);

    // Loading: the scene is drawn in the frame it is pushed, then one task is built per frame.
    const int font = Font::getInstance().sizeLadder[5];
    for (int percent = 0; percent <= 90; percent += 10) {
        const std::vector<DrawCall> calls = recordedFrame();
        ASSERT_NE(game(), nullptr) << "frame " << frameNumber;
        EXPECT_EQ(looper->sceneCount(), 3u);
        const std::string shown = std::to_string(percent) + "％";
        ASSERT_EQ(sceneTexts(calls), (std::vector<std::string>{"- NOW LORDING -", shown, songName()}));
        const DrawCall& heading = *findText(calls, "- NOW LORDING -");
        EXPECT_EQ(heading.args, (std::vector<double>{640.0 - width("- NOW LORDING -", font) / 2, 460}));
        EXPECT_EQ(heading.handle, font);
        // Centred by the width of the format, whatever the number.
        EXPECT_EQ(findText(calls, shown)->args, (std::vector<double>{640.0 - width("%d％", font) / 2, 500}));
    }
    EXPECT_TRUE(sceneTexts(recordedFrame()).empty());
    EXPECT_EQ(game()->state, GameSceneState::intro);

    // The intro: the select movie alone, then the play movie fading in over it by 2 a frame from 0, opaque
    // from its 120th frame, the select movie dropped at intro frame 183.
    const int playMovie = Image::getInstance().movie[0]->handle;
    const int selectMovie = Image::getInstance().movie[1]->handle;
    for (int intro = 1; intro <= 183; ++intro) {
        const std::vector<DrawCall> calls = recordedFrame();
        ASSERT_EQ(frameNumber, kFirstIntroFrame + intro - 1);
        std::vector<int> movies;
        std::vector<int> alphas;
        for (const DrawCall& call : calls) {
            if (call.operation == "DrawGraph") {
                movies.push_back(call.handle);
                alphas.push_back(call.blendMode == platform::DX_BLENDMODE_NOBLEND ? 255 : call.blendParam);
            }
        }
        if (intro == 1) {
            EXPECT_EQ(movies, (std::vector<int>{selectMovie}));
            EXPECT_EQ(alphas, (std::vector<int>{255}));
        } else if (intro < 183) {
            ASSERT_EQ(movies, (std::vector<int>{selectMovie, playMovie})) << "intro frame " << intro;
            EXPECT_EQ(alphas[1], intro <= 120 ? 2 * (intro - 2) : 255) << "intro frame " << intro;
        } else {
            EXPECT_EQ(movies, (std::vector<int>{playMovie}));
            EXPECT_EQ(alphas, (std::vector<int>{255}));
        }
        EXPECT_EQ(game()->state, GameSceneState::intro);
    }

    // Intro frame 184 hands over to play and draws the play picture before any play update.
    std::vector<DrawCall> calls = recordedFrame();
    ASSERT_EQ(frameNumber, kLastIntroFrame);
    EXPECT_EQ(game()->state, GameSceneState::play);
    EXPECT_EQ(boss().phase, -1);
    EXPECT_NE(findText(calls, "STAGE"), nullptr);
    EXPECT_NE(findText(calls, "0"), nullptr) << "the board shows phase -1 as stage 0";

    // The first play frame starts the boss's first phase.
    calls = recordedFrame();
    EXPECT_EQ(boss().phase, 0);
    EXPECT_EQ(boss().state, BossState::intro);
    EXPECT_NE(findText(calls, "1"), nullptr);
    EXPECT_NE(findText(calls, "4"), nullptr);

    // The cut-in starts in the frame in which the boss's intro reaches frame 140, with its pattern's name.
    runFramesTo(kFirstPlayFrame + 139);
    EXPECT_FALSE(game()->play->cutIn->active);
    calls = recordedFrame();
    EXPECT_EQ(boss().phaseTimer, 140);
    EXPECT_EQ(boss().danmakuIndex, 1) << "the first phase has a single candidate";
    const std::string& name = DanmakuDataList::getInstance().danmakuList[1]->name;
    const DrawCall* announced = findText(calls, name);
    ASSERT_NE(announced, nullptr) << name;
    EXPECT_EQ(announced->operation, "DrawExtendStringFToHandle");
    // Drawn last of all, above the board.
    const DrawCall* board = findText(calls, "STAGE");
    ASSERT_NE(board, nullptr);
    EXPECT_LT(board, announced);
}

TEST_F(EndToEnd, LosingEveryLifeInTheFirstPhaseShowsLevelZeroAndOnlyAFreshPressReturnsToANewTitle)
{
    // Z is held from the music select into play and on into the result, then pressed anew on frame 266.
    start("5 Z\n20-260 Z\n266 Z");
    runFramesTo(kFirstPlayFrame);
    ASSERT_EQ(game()->state, GameSceneState::play);
    int liveShots = 0;
    for (const auto& shot : game()->play->bulletManager->playerShot->bullets)
        liveShots += shot->alive ? 1 : 0;
    EXPECT_EQ(liveShots, 4) << "decide held from the select fires from the first play frame";

    runFramesTo(220);
    hitPlayer(1);
    // The hit sends the player below the screen; play goes on until its frame count passes 30.
    runFramesTo(250);
    EXPECT_EQ(game()->state, GameSceneState::play);
    EXPECT_EQ(game()->play->player->lives, 0);
    std::vector<DrawCall> calls = recordedFrame();
    ASSERT_NE(game(), nullptr);
    EXPECT_EQ(game()->state, GameSceneState::result);
    EXPECT_EQ(sceneTexts(calls), resultTexts({"到達ステージは Lv0 です"}))
        << "the session's data folder starts empty: the song's first play sets its record, but at Lv0 "
           "it reached nothing the panel calls a new record";

    // Decide held since play does nothing, nor does releasing it.
    runFramesTo(265);
    ASSERT_NE(game(), nullptr);
    EXPECT_EQ(game()->state, GameSceneState::result);
    EXPECT_EQ(game()->play->result->count, 14);

    // The fresh press leaves: that frame shows only the cleared screen (and the loop's frame rate).
    calls = recordedFrame();
    ASSERT_NE(game(), nullptr);
    EXPECT_EQ(game()->state, GameSceneState::leave);
    for (const DrawCall& call : calls)
        EXPECT_EQ(call.operation, "DrawFormatString") << "frame " << frameNumber;

    // The next frame clears the stack to a new title.
    calls = recordedFrame();
    EXPECT_EQ(looper->sceneCount(), 1u);
    EXPECT_NE(dynamic_cast<TitleScene*>(looper->topScene()), nullptr);
    EXPECT_EQ(sceneTexts(calls), (std::vector<std::string>{"C：設定", "Zキーを押してゲームを開始します"}));
}

TEST_F(EndToEnd, LosingTheLastLifeInTheFourthPhaseShowsLevelThreeWhileTheSongPlaysOn)
{
    start("5 Z\n20 Z");
    winPhasesBefore(3);
    const int song = LoadedSong::getInstance().soundHandle;
    EXPECT_EQ(platform::CheckSoundMem(song), 1) << "the song plays from the first attack";
    hitPlayer(1);
    std::vector<DrawCall> calls;
    for (int guard = 0; guard < 40 && game()->state == GameSceneState::play; ++guard)
        calls = recordedFrame();
    ASSERT_EQ(game()->state, GameSceneState::result);
    EXPECT_EQ(game()->play->player->frameCount, 31);
    EXPECT_EQ(sceneTexts(calls), resultTexts({"到達ステージは Lv3 です", "新記録！"}));
    for (int result = 0; result < 10; ++result)
        frame();
    ASSERT_NE(game(), nullptr);
    EXPECT_EQ(game()->state, GameSceneState::result);
    EXPECT_EQ(platform::CheckSoundMem(song), 1) << "the song keeps playing under the result";
}

// Drawing never changes the play: a run drawn in every frame (the recorder looks at each) and the same run
// drawn in none go through the same states, frame by frame, through the intro and 300 play frames of
// shooting, moving and slow movement.
TEST_F(EndToEnd, ThePlayIsTheSameInEveryFrameWhetherItIsDrawnOrNot)
{
    const std::string script =
        "5 Z\n20 Z\n22-100000 Z\n260-300 LEFT\n330-420 UP LSHIFT\n450-500 RIGHT DOWN\n";
    constexpr int kFrames = kFirstPlayFrame + 300;
    start(script);
    seed = platform::GetRandState().seed;
    std::size_t drawnCalls = 0;
    const std::vector<std::uint64_t> drawn = playHashes(kFrames, true, &drawnCalls);
    ASSERT_NE(game(), nullptr);
    restart(script);
    std::size_t skippedCalls = 0;
    const std::vector<std::uint64_t> skipped = playHashes(kFrames, false, &skippedCalls);

    EXPECT_GT(drawnCalls, static_cast<std::size_t>(kFrames) * 10) << "the first run was drawn";
    EXPECT_EQ(skippedCalls, 0u);
    ASSERT_EQ(drawn.size(), skipped.size());
    EXPECT_NE(drawn[kFirstPlayFrame], drawn.back());
    for (std::size_t frame = 0; frame < drawn.size(); ++frame)
        ASSERT_EQ(drawn[frame], skipped[frame]) << "after frame " << frame + 1;
}

TEST_F(EndToEnd, WinningTheTenthPhaseWithoutALossShowsPerfectInTheFrameOfTheWin)
{
    start("5 Z\n20 Z");
    winPhasesBefore(9);
    EXPECT_EQ(game()->play->player->lives, 4);
    boss().hp = 0;
    const std::vector<DrawCall> calls = recordedFrame();
    EXPECT_EQ(boss().phase, 10);
    EXPECT_EQ(game()->state, GameSceneState::result);
    EXPECT_EQ(sceneTexts(calls), resultTexts({"到達ステージは Lv10 です", "PERFECT！", "新記録！"}));
}

TEST_F(EndToEnd, WinningTheTenthPhaseAfterALossShowsCongratulations)
{
    start("5 Z\n20 Z");
    winPhasesBefore(0);
    hitPlayer(4);
    winPhasesBefore(9);
    EXPECT_EQ(game()->play->player->lives, 3);
    boss().hp = 0;
    const std::vector<DrawCall> calls = recordedFrame();
    EXPECT_EQ(game()->state, GameSceneState::result);
    EXPECT_EQ(sceneTexts(calls), resultTexts({"到達ステージは Lv10 です", "CONGRATULATIONS！", "新記録！"}));
}

// Pausing stops everything the play depends on. A run paused at loop frame 500 (the song playing since 437,
// Z held for shooting all along) and resumed with Esc at 560, the menu moved meanwhile, goes through the
// states of the run without the pause, play frame for play frame, its later inputs shifted by the pause's
// length.
TEST_F(EndToEnd, APausedPlayResumesExactlyAsIfItHadNeverPaused)
{
    constexpr int kPause = 500;
    constexpr int kResume = 560;
    constexpr int kShift = kResume - kPause + 1;
    constexpr int kFrames = 700;
    start("5 Z\n20 Z\n22-100000 Z\n260-300 LEFT\n330-420 UP LSHIFT\n450-490 RIGHT DOWN\n520-600 LEFT\n");
    seed = platform::GetRandState().seed;
    std::size_t calls = 0;
    const std::vector<std::uint64_t> straight = playHashes(kFrames, false, &calls);

    restart("5 Z\n20 Z\n22-100000 Z\n260-300 LEFT\n330-420 UP LSHIFT\n450-490 RIGHT DOWN\n500 ESC\n510 DOWN\n"
            "512-513 DOWN\n515 DOWN\n520 UP\n560 ESC\n581-661 LEFT\n");
    // Made anew by the play's loading.
    const auto song = [] { return LoadedSong::getInstance().soundHandle; };
    std::vector<std::uint64_t> paused;
    long long pausedAt = -1;
    while (frameNumber < kFrames + kShift) {
        frame();
        paused.push_back(game() && game()->state != GameSceneState::loading ? game()->play->stateHash() : 0);
        if (frameNumber == kPause - 1) {
            ASSERT_EQ(platform::CheckSoundMem(song()), 1) << "the song had started";
        } else if (frameNumber == kPause) {
            ASSERT_NE(game()->pauseMenu, nullptr);
            EXPECT_EQ(platform::CheckSoundMem(song()), 0);
            pausedAt = platform::GetCurrentPositionSoundMem(song());
        } else if (frameNumber == kResume - 1) {
            EXPECT_EQ(platform::GetCurrentPositionSoundMem(song()), pausedAt)
                << "the song stood at its sample";
            EXPECT_EQ(game()->pauseMenu->cursor, 2) << "Down three times, Up once";
        } else if (frameNumber == kResume) {
            EXPECT_EQ(game()->pauseMenu, nullptr);
        } else if (frameNumber == kResume + 1) {
            EXPECT_EQ(platform::CheckSoundMem(song()), 1) << "the song goes on with the first play frame";
        }
    }
    for (int frame = kPause; frame <= kResume; ++frame)
        ASSERT_EQ(paused[frame - 1], paused[kPause - 2]) << "no play frame ran in loop frame " << frame;
    paused.erase(paused.begin() + (kPause - 1), paused.begin() + kResume);
    ASSERT_EQ(paused.size(), straight.size());
    EXPECT_NE(straight[kFirstPlayFrame], straight.back());
    for (std::size_t frame = 0; frame < straight.size(); ++frame)
        ASSERT_EQ(paused[frame], straight[frame]) << "after play-run frame " << frame + 1;
}

// The pause menu's ways out of a play, and the window losing the focus: each row pauses on frame 260,
// moves the cursor and decides. Retry starts the same song from its start (a new scene loading it, the title
// and the wheel still beneath); the wheel pops back to the select centred on the song; the title clears the
// stack.
TEST_F(EndToEnd, ThePauseMenuRestartsTheSongGoesBackToTheWheelOrToTheTitle)
{
    struct Case {
        const char* name;
        const char* script;
        int scenes;
        bool gameOnTop;
        bool selectOnTop;
        bool titleOnTop;
    };
    const Case cases[] = {
        {"resume after focus loss", "5 Z\n20 Z\n260 FOCUS_LOST\n266 Z", 3, true, false, false},
        {"retry", "5 Z\n20 Z\n260 PAD_START\n262 DOWN\n266 Z", 3, true, false, false},
        {"wheel", "5 Z\n20 Z\n260 ESC\n262 UP\n264 UP\n266 Z", 2, false, true, false},
        {"title", "5 Z\n20 Z\n260 ESC\n262 UP\n266 Z", 1, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (looper)
            restart(c.script);
        else
            start(c.script);
        runFramesTo(261);
        ASSERT_NE(game(), nullptr);
        ASSERT_NE(game()->pauseMenu, nullptr);
        const std::uint64_t frozen = game()->play->stateHash();
        runFramesTo(267);
        EXPECT_EQ(looper->sceneCount(), static_cast<std::size_t>(c.scenes));
        EXPECT_EQ(onTop<GameScene>(), c.gameOnTop);
        EXPECT_EQ(onTop<MusicSelectScene>(), c.selectOnTop);
        EXPECT_EQ(onTop<TitleScene>(), c.titleOnTop);
        if (c.selectOnTop) {
            EXPECT_EQ(dynamic_cast<MusicSelectScene*>(looper->topScene())->cursor, 0);
        }
        if (!c.gameOnTop)
            continue;
        if (std::string_view(c.name) == "retry") {
            EXPECT_EQ(game()->state, GameSceneState::loading) << "loading again";
            EXPECT_EQ(game()->musicNum, 0);
        } else {
            EXPECT_EQ(game()->pauseMenu, nullptr);
            EXPECT_NE(game()->play->stateHash(), frozen) << "play frames run again";
        }
    }
}

// The result panel: X plays the song again at once, Esc returns to the wheel at the song.
TEST_F(EndToEnd, TheResultPanelPlaysAgainWithXAndReturnsToTheWheelWithEsc)
{
    for (const char* key : {"X", "ESC"}) {
        SCOPED_TRACE(key);
        const std::string script = std::string("5 Z\n20 Z\n260 ") + key;
        if (looper)
            restart(script);
        else
            start(script);
        runFramesTo(220);
        hitPlayer(1);
        runFramesTo(259);
        ASSERT_NE(game(), nullptr);
        ASSERT_EQ(game()->state, GameSceneState::result);
        frame();
        EXPECT_EQ(looper->sceneCount(), key[0] == 'E' ? 2u : 3u) << "the title and the wheel stay beneath";
        if (key[0] == 'X') {
            ASSERT_NE(game(), nullptr);
            EXPECT_EQ(game()->state, GameSceneState::loading) << "a new play of the song, loading";
        } else {
            EXPECT_TRUE(onTop<MusicSelectScene>());
        }
    }
}

// Esc on the wheel goes back to the title; on the title it asks whether to quit, No (chosen first) stays
// and Yes ends the frame loop.
TEST_F(EndToEnd, EscLeadsFromTheWheelToTheTitleWhereItAsksBeforeQuitting)
{
    start("5 Z\n10 ESC\n15 ESC\n17 Z\n20 PAD_BACK\n22 UP\n24 Z");
    runFramesTo(9);
    EXPECT_TRUE(onTop<MusicSelectScene>());
    frame();
    EXPECT_TRUE(onTop<TitleScene>());
    EXPECT_EQ(looper->sceneCount(), 1u);
    bool running = true;
    while (frameNumber < 23 && running) {
        session->beginFrame();
        running = looper->loop();
        ++frameNumber;
    }
    EXPECT_TRUE(running) << "No (chosen first) keeps the game going";
    EXPECT_TRUE(onTop<TitleScene>());
    session->beginFrame();
    EXPECT_FALSE(looper->loop()) << "Yes ends the loop";
}

// C on the title opens the options over it; a changed volume is in force at once, and Esc writes settings.ini
// and shows the title again, Z then starting the game as before.
TEST_F(EndToEnd, TheOptionsOpenFromTheTitleAndEscSavesThemAndReturnsToIt)
{
    fixtures::TempFolder config;
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::optional<std::string> savedConfigHome = old ? std::optional<std::string>(old) : std::nullopt;
    testsupport::setEnvironment("XDG_CONFIG_HOME", platform::Utf8FromPath(config.path()));
    start("5 C\n8 DOWN\n10 DOWN\n12 LEFT\n15 ESC\n20 Z");
    runFramesTo(5);
    EXPECT_TRUE(onTop<OptionsScene>());
    EXPECT_EQ(looper->sceneCount(), 2u) << "the title stays beneath";
    runFramesTo(14);
    EXPECT_EQ(Settings::current().musicVolume, 95);
    EXPECT_FALSE(std::filesystem::exists(config / "ferionda" / "settings.ini"));
    runFramesTo(15);
    EXPECT_TRUE(onTop<TitleScene>());
    EXPECT_EQ(looper->sceneCount(), 1u);
    EXPECT_EQ(SettingsStore(config / "ferionda" / "settings.ini").load().musicVolume, 95);
    runFramesTo(20);
    EXPECT_TRUE(onTop<MusicSelectScene>());

    looper.reset();
    Settings::makeCurrent(Settings{});
    PlayerSettings::apply();
    if (savedConfigHome)
        testsupport::setEnvironment("XDG_CONFIG_HOME", savedConfigHome->c_str());
    else
        testsupport::setEnvironment("XDG_CONFIG_HOME", std::nullopt);
}

} // namespace
