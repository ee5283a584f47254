// The game scene driven on its own, headless, with the real tasks, the generated assets and the demo song of
// the game folder. Each test starts a platform session of its own, as ctest runs every test in a process of
// its own. The long stretches (loading and the 184-frame intro) run updates without drawing: the scene is
// driven directly here, and what it draws is checked where it matters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "actor/Boss.h"
#include "actor/EnemyManager.h"
#include "actor/Player.h"
#include "bullet/Bullet.h"
#include "danmaku/BulletManager.h"
#include "danmaku/Shot.h"
#include "effect/Effect.h"
#include "effect/EffectManager.h"
#include "music/LoadedSong.h"
#include "music/NewMusic.h"
#include "platform/audio/Sound.h"
#include "platform/input/Input.h"
#include "platform/system/System.h"
#include "platform/system/Utf8Path.h"
#include "platform/video/DrawRecord.h"
#include "play/Board.h"
#include "play/Play.h"
#include "play/Result.h"
#include "replay/Playback.h"
#include "replay/Recorder.h"
#include "resource/ImageElement.h"
#include "resource/Sound.h"
#include "scene/IOnSceneChangedListener.h"
#include "scene/Parameter.h"
#include "scene/game/GameScene.h"
#include "settings/XdgFolders.h"
#include "sharing/VideoExportJob.h"
#include "support/HeadlessSession.h"

namespace
{

namespace fs = std::filesystem;

// Counts the scene requests the game scene makes.
class CountingListener : public IOnSceneChangedListener
{
  public:
    void onSceneChanged(SceneId, const Parameter&, int, bool) override { ++requests; }
    int requests = 0;
};

class GameSceneTest : public ::testing::Test
{
  protected:
    // A new scene for song 0 of the game folder, as the music select scene asks for it, in a session of its
    // own. The session before ends first: ending puts back the data folder it found.
    void start(const std::string& script, int stage = 0)
    {
        scene.reset();
        session.reset();
        session = std::make_unique<testsupport::HeadlessSession>(script);
        ASSERT_TRUE(session->started());
        Parameter parameter;
        parameter.set("MusicNum", 0);
        parameter.set("Stage", stage);
        scene = std::make_unique<GameScene>(&listener, parameter);
    }

    // One loop iteration without its drawing: present, sample input, update.
    void update()
    {
        ++loopFrames;
        session->beginFrame();
        testsupport::sampleInput();
        scene->update();
    }

    // Updates through loading and the intro up to and including the update that hands over to play.
    void runToPlay()
    {
        for (int frame = 0; frame < 400 && scene->state != GameSceneState::play; ++frame)
            update();
        ASSERT_EQ(scene->state, GameSceneState::play);
    }

    std::vector<platform::DrawCall> recordDraw()
    {
        platform::StartDrawRecording();
        platform::ClearRecordedDrawCalls();
        scene->draw();
        platform::StopDrawRecording();
        return platform::RecordedDrawCalls();
    }

    using Volley = std::vector<std::pair<float, float>>;

    // The shots fired in the latest play frame, as offsets from the player, from left to right.
    Volley newestVolley() const
    {
        Volley offsets;
        const Player& player = *scene->play->player;
        for (const auto& shot : scene->play->bulletManager->playerShot->bullets) {
            if (shot->alive && shot->frameCount == 0)
                offsets.emplace_back(shot->x - player.x, shot->y - player.y);
        }
        std::sort(offsets.begin(), offsets.end());
        return offsets;
    }

    // Whether the shots left from these offsets: they have since made one move of the same length.
    static bool leftAs(const Volley& volley, const Volley& offsets)
    {
        if (volley.size() != offsets.size())
            return false;
        const float move = volley[0].second - offsets[0].second;
        for (std::size_t i = 0; i < volley.size(); ++i) {
            if (std::abs(volley[i].first - offsets[i].first) > 1e-3f ||
                std::abs(volley[i].second - offsets[i].second - move) > 1e-3f)
                return false;
        }
        return move < 0.0f;
    }

    int liveShots() const
    {
        const auto& shots = scene->play->bulletManager->playerShot->bullets;
        return static_cast<int>(
            std::count_if(shots.begin(), shots.end(), [](const auto& b) { return b->alive; }));
    }

    // As the collision handler does when a bullet meets the player on its last life.
    void hitOnLastLife()
    {
        scene->play->player->lives = 1;
        scene->play->player->state = PlayerState::hit;
        scene->play->player->frameCount = 0;
    }

    // A fresh session's play lost to the result panel, its replay saved to the replay folder or, when
    // `blocked`, refused by a file standing where the folder should be. Gives what the play said on
    // standard error.
    std::string playToResult(bool blocked)
    {
        start("");
        const fs::path folder = platform::PathFromUtf8(replay::replayFolder());
        if (blocked) {
            fs::create_directories(folder.parent_path());
            std::ofstream(folder) << "a file where the replay folder should be";
        }
        runToPlay();
        update();
        hitOnLastLife();
        testing::internal::CaptureStderr();
        while (scene->state == GameSceneState::play)
            update();
        return testing::internal::GetCapturedStderr();
    }

    CountingListener listener;
    // Loop frames run, as the input script counts them.
    int loopFrames = 0;
    std::unique_ptr<testsupport::HeadlessSession> session;
    std::unique_ptr<GameScene> scene;
};

TEST_F(GameSceneTest, LoadingBuildsOneTaskPerFrameInOrderAndEntersTheIntroOnTheTenthUpdate)
{
    start("");
    ASSERT_NE(scene->backGroundManager, nullptr) << "the loading screen has its background from the start";
    // Which tasks exist after each of the nine loading updates, in the order they are built.
    auto built = [&] {
        return std::vector<bool>{scene->play->player != nullptr,        scene->play->enemyManager != nullptr,
                                 scene->play->bulletManager != nullptr, scene->play->musicManager != nullptr,
                                 scene->play->collision != nullptr,     scene->play->effectManager != nullptr,
                                 scene->play->cutIn != nullptr,         scene->play->board != nullptr,
                                 scene->play->result != nullptr};
    };
    EXPECT_EQ(built(), std::vector<bool>(9, false));
    for (int step = 1; step <= 9; ++step) {
        update();
        std::vector<bool> expected(9, false);
        std::fill(expected.begin(), expected.begin() + step, true);
        EXPECT_EQ(built(), expected) << "after update " << step;
        EXPECT_EQ(scene->loadStep, step);
        EXPECT_EQ(scene->state, GameSceneState::loading);
    }
    const Boss& boss = *scene->play->enemyManager->getBoss();
    EXPECT_EQ(boss.x, 640.0f);
    EXPECT_EQ(boss.y, -100.0f);
    EXPECT_EQ(boss.bossIndex, 0);
    update();
    EXPECT_EQ(scene->state, GameSceneState::intro);
    EXPECT_EQ(scene->loadStep, 10);
}

TEST_F(GameSceneTest, DecideHeldIntoPlayFiresFromTheFirstPlayFrameWithTheShotSound)
{
    start("1-1000 Z");
    runToPlay();
    EXPECT_EQ(liveShots(), 0) << "nothing fires before play";
    update();
    EXPECT_EQ(liveShots(), 4);
    EXPECT_EQ(platform::CheckSoundMem(Sound::getInstance().shotSound), 1);
}

TEST_F(GameSceneTest, SlowWithDecideFiresTheFocusedVolleyAndReleasingSlowSwitchesBackAtOnce)
{
    // Play begins with update 195; volleys leave on every third play frame (updates 195, 198, 201, 204) and
    // slow is let go after update 199.
    start("1-1000 Z\n1-199 LSHIFT");
    runToPlay();
    const Volley focused{{-10.0f, -5.0f}, {-10.0f / 3.0f, -15.0f}, {10.0f / 3.0f, -15.0f}, {10.0f, -5.0f}};
    const Volley normal{{-30.0f, -10.0f}, {-10.0f, -30.0f}, {10.0f, -30.0f}, {30.0f, -10.0f}};
    std::vector<Volley> volleys;
    for (int frame = 0; frame < 10; ++frame) {
        update();
        Volley volley = newestVolley();
        if (!volley.empty())
            volleys.push_back(volley);
    }
    ASSERT_EQ(volleys.size(), 4u);
    EXPECT_TRUE(leftAs(volleys[0], focused));
    EXPECT_TRUE(leftAs(volleys[1], focused));
    EXPECT_TRUE(leftAs(volleys[2], normal));
    EXPECT_TRUE(leftAs(volleys[3], normal));
}

TEST_F(GameSceneTest, APlayerWhoIsHitDoesNotFireEvenWithDecideHeld)
{
    start("1-1000 Z");
    runToPlay();
    for (int frame = 0; frame < 30; ++frame)
        update();
    scene->play->player->state = PlayerState::hit;
    scene->play->player->frameCount = 0;
    int frames = 0;
    for (; frames < 200 && scene->play->player->state == PlayerState::hit; ++frames) {
        update();
        EXPECT_TRUE(newestVolley().empty()) << "frame " << frames;
    }
    EXPECT_GT(frames, 30);
    EXPECT_EQ(scene->play->player->lives, 3);
    // Back in control, the held key fires again within a volley's interval.
    for (int frame = 0; frame < 3; ++frame)
        update();
    EXPECT_GT(liveShots(), 0);
}

TEST_F(GameSceneTest, TheLastLifeLostEndsPlayWhenTheWaitPassesThirtyFramesThenThePictureStandsStill)
{
    start("1-1000 Z\n240-1000 LEFT");
    runToPlay();
    for (int frame = 0; frame < 20; ++frame)
        update();
    hitOnLastLife();
    const Player& player = *scene->play->player;
    const Boss& boss = *scene->play->enemyManager->getBoss();
    // Play goes on while the player waits below the screen.
    while (player.frameCount < 30) {
        float bossY = boss.y;
        update();
        ASSERT_EQ(scene->state, GameSceneState::play) << "player frame " << player.frameCount;
        EXPECT_EQ(player.lives, 0);
        if (boss.phaseTimer < 60) {
            EXPECT_NE(boss.y, bossY) << "the boss keeps gliding in";
        }
    }
    update();
    EXPECT_EQ(player.frameCount, 31);
    EXPECT_EQ(scene->state, GameSceneState::result);
    EXPECT_EQ(scene->play->result->count, 0);

    // Nothing moves on the result screen; only the panel's count runs.
    const float playerX = player.x;
    const int playerFrame = player.frameCount;
    const int bossTimer = boss.phaseTimer;
    const int volleyCount = scene->play->bulletManager->playerShot->count;
    for (int frame = 1; frame <= 5; ++frame) {
        update();
        EXPECT_EQ(scene->play->result->count, frame);
    }
    EXPECT_EQ(player.x, playerX);
    EXPECT_EQ(player.frameCount, playerFrame);
    EXPECT_EQ(boss.phaseTimer, bossTimer);
    EXPECT_EQ(scene->play->bulletManager->playerShot->count, volleyCount);
    EXPECT_EQ(scene->state, GameSceneState::result) << "decide held since play does not confirm";
    EXPECT_EQ(listener.requests, 0);
}

// Wins every phase, the last one after some attack frames, so that the result comes with shots and effects
// still live.
TEST_F(GameSceneTest, TheResultScreenDrawsNoBulletsOrEffectsAndLeavingItFreesTheSong)
{
    start("1-100000 Z");
    runToPlay();
    Boss& boss = *scene->play->enemyManager->getBoss();
    int lastAttackFrames = 0;
    for (int frame = 0; frame < 5000 && scene->state == GameSceneState::play; ++frame) {
        update();
        if (scene->state == GameSceneState::play && boss.isAttacking() &&
            (boss.phase < 9 || ++lastAttackFrames > 60))
            boss.hp = 0;
    }
    ASSERT_EQ(scene->state, GameSceneState::result);

    // What the play would draw now and the result screen must not.
    std::vector<int> hidden;
    for (const auto& pool : {scene->play->bulletManager->playerShot, scene->play->bulletManager->bossShot})
        for (const auto& bullet : pool->bullets)
            if (bullet->alive)
                hidden.push_back(bullet->image->handles[static_cast<std::size_t>(bullet->colour)]);
    const std::size_t bulletHandles = hidden.size();
    for (const auto& effect : scene->play->effectManager->effects)
        if (effect->state != EffectState::free)
            hidden.push_back(effect->graphHandle);
    ASSERT_GT(bulletHandles, 0u);
    ASSERT_GT(hidden.size(), bulletHandles) << "some effects are still running";
    const auto calls = recordDraw();
    EXPECT_FALSE(calls.empty());
    for (const platform::DrawCall& call : calls)
        EXPECT_EQ(std::find(hidden.begin(), hidden.end(), call.handle), hidden.end())
            << call.operation << " drew handle " << call.handle;

    // Z, held since play, is let go and pressed anew: the press confirms and the next update releases the
    // song and asks for the title.
    const int song = LoadedSong::getInstance().soundHandle;
    const int softSound = LoadedSong::getInstance().softSoundHandle;
    ASSERT_EQ(platform::CheckSoundMem(song), 1) << "the song plays on under the result";
    ASSERT_TRUE(platform::RestartInputScript("2 Z"));
    update();
    ASSERT_EQ(scene->state, GameSceneState::result);
    update();
    ASSERT_EQ(scene->state, GameSceneState::leave);
    EXPECT_EQ(platform::CheckSoundMem(song), 1) << "the confirming frame only changes state";
    update();
    EXPECT_EQ(listener.requests, 1);
    EXPECT_EQ(platform::CheckSoundMem(song), -1) << "the sound handle is released";
    EXPECT_EQ(platform::GetSoftSoundSampleNum(softSound), -1) << "the decoded song is released";
}

// The panel names the file the play's replay went to; a replay that could not be saved is not claimed.
TEST_F(GameSceneTest, TheResultPanelNamesTheSavedReplayAndClaimsNoneThatFailed)
{
    for (const bool blocked : {false, true}) {
        const std::string said = playToResult(blocked);
        const fs::path folder = platform::PathFromUtf8(replay::replayFolder());
        ASSERT_EQ(scene->state, GameSceneState::result);
        std::vector<std::string> texts;
        for (const platform::DrawCall& call : recordDraw())
            texts.push_back(call.text);
        const bool claimed = std::find(texts.begin(), texts.end(), "リプレイを保存しました") != texts.end();
        if (blocked) {
            EXPECT_FALSE(claimed);
            EXPECT_EQ(scene->play->result->savedReplay, "");
            EXPECT_NE(said.find("the replay was not saved"), std::string::npos) << said;
            continue;
        }
        EXPECT_TRUE(claimed);
        std::vector<std::string> files;
        for (const auto& entry : fs::directory_iterator(folder))
            files.push_back(platform::Utf8FromPath(entry.path().filename()));
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(scene->play->result->savedReplay, files[0]);
        EXPECT_NE(std::find(texts.begin(), texts.end(), files[0]), texts.end()) << files[0];
    }
}

// A program that never ends, for the export started from the panel.
class EndlessChild : public platform::ChildProcess
{
  public:
    std::optional<int> poll() override { return std::nullopt; }
};

// V on the result panel exports the play's saved replay (the job's program is not started for real here);
// the hint names the key; a play whose replay was not saved exports nothing and the panel says why.
TEST_F(GameSceneTest, TheResultPanelsVKeyExportsTheSavedReplayAndNothingWhenNoneWasSaved)
{
    if (!VideoExportJob::available())
        GTEST_SKIP() << "this build has no video export";
    std::vector<std::vector<std::string>> started;
    for (const bool blocked : {false, true}) {
        SCOPED_TRACE(blocked ? "not saved" : "saved");
        VideoExportJob job("/opt/ferionda",
                           [&](const std::vector<std::string>& argv, const std::string&, std::string*) {
                               started.push_back(argv);
                               return std::make_unique<EndlessChild>();
                           });
        VideoExportJob::setCurrent(&job);
        started.clear();
        playToResult(blocked);
        const fs::path folder = platform::PathFromUtf8(replay::replayFolder());
        ASSERT_EQ(scene->state, GameSceneState::result);
        ASSERT_TRUE(platform::RestartInputScript("1 V"));
        update();
        EXPECT_EQ(scene->state, GameSceneState::result) << "the panel stays";
        std::vector<std::string> texts;
        for (const platform::DrawCall& call : recordDraw())
            texts.push_back(call.text);
        const auto shown = [&](const std::string& text) {
            return std::find(texts.begin(), texts.end(), text) != texts.end();
        };
        // The second session of the process draws no text (the fonts load once per process): what the
        // panel would say is read from the scene there.
        if (blocked) {
            EXPECT_TRUE(started.empty());
            EXPECT_EQ(scene->exportNotice, "リプレイが保存されなかったので書き出せません");
            continue;
        }
        EXPECT_TRUE(shown("Xキー：もう一度　Escキー：曲選択へ　Vキー：動画に書き出す"));
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder))
            files.push_back(entry.path());
        ASSERT_EQ(files.size(), 1u);
        ASSERT_EQ(started.size(), 1u);
        const std::string video = platform::Utf8FromPath(
            xdg::videosFolder() /
            platform::PathFromUtf8(VideoExportJob::videoFileName(platform::Utf8FromPath(files[0]))));
        EXPECT_EQ(started[0], (std::vector<std::string>{"/opt/ferionda", "--export-video",
                                                        platform::Utf8FromPath(files[0]), video}));
        EXPECT_TRUE(
            shown("動画の書き出しを始めました: " + platform::Utf8FromPath(files[0].stem()) + ".webm"));
        EXPECT_TRUE(shown("動画を書き出し中…")) << "the mark stands on the panel too";
        // Pressed again while it runs: busy, nothing more started.
        ASSERT_TRUE(platform::RestartInputScript("2 V"));
        update();
        update();
        EXPECT_EQ(started.size(), 1u);
        EXPECT_EQ(scene->exportNotice, "ほかの動画を書き出し中です");
    }
    VideoExportJob::setCurrent(nullptr);
}

TEST_F(GameSceneTest, AStageWithoutABossOfItsOwnFightsBossZeroAndShowsNoResultPanel)
{
    start("", 1);
    runToPlay();
    EXPECT_EQ(scene->play->enemyManager->getBoss()->bossIndex, 0);
    update();
    hitOnLastLife();
    while (scene->state == GameSceneState::play)
        update();
    ASSERT_EQ(scene->state, GameSceneState::result);
    for (const platform::DrawCall& call : recordDraw())
        EXPECT_TRUE(call.text.empty()) << "drew " << call.text;
}

// The texts drawn in yellow, in order.
std::vector<std::string> yellowTexts(const std::vector<platform::DrawCall>& calls)
{
    std::vector<std::string> texts;
    for (const auto& call : calls)
        if (!call.text.empty() && call.colour == platform::GetColor(255, 255, 0))
            texts.push_back(call.text);
    return texts;
}

bool drawsText(const std::vector<platform::DrawCall>& calls, const std::string& text)
{
    const auto texts = yellowTexts(calls);
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST_F(GameSceneTest, AWatchedReplayShowsTheMarkTakesOnlyItsInputsAndRunsFourFramesWhileTheFastKeyIsHeld)
{
    // Left and shot held by the watcher all along; Left Ctrl (the fast key) from the 450th loop frame on.
    start("1-100000 LEFT Z\n450-100000 LEFT Z LCTRL\n");
    // A play of the player's own shows no mark. It loads the song, whose identity the replay needs.
    runToPlay();
    EXPECT_FALSE(drawsText(recordDraw(), "R E P L A Y"));
    replay::Replay made;
    made.song = replay::loadedSongIdentity(0);
    for (int frame = 0; frame < 200; ++frame) {
        PlayInput input;
        input.pad.set(PadButton::right, frame + 1);
        input.songPosition = 735ll * frame;
        made.inputs.push_back(input);
    }
    LoadedSong::getInstance().release();

    Parameter parameter;
    parameter.set("MusicNum", 0);
    parameter.set("Stage", 0);
    scene = std::make_unique<GameScene>(&listener, parameter,
                                        std::make_shared<replay::Playback>("made.fdr", made, 0));
    EXPECT_EQ(scene->recorder, nullptr) << "watching records nothing";
    EXPECT_EQ(yellowTexts(recordDraw()), std::vector<std::string>{"R E P L A Y"})
        << "the mark shows from loading on";
    runToPlay();

    // Right as recorded, not the held left; no shot, though the shot key is held.
    const float startX = scene->play->player->x;
    update();
    EXPECT_GT(scene->play->player->x, startX);
    EXPECT_EQ(liveShots(), 0);
    EXPECT_EQ(scene->play->board->count, 1);
    while (loopFrames < 449)
        update();
    ASSERT_EQ(scene->state, GameSceneState::play);
    const int before = scene->play->board->count;
    update();
    EXPECT_EQ(scene->play->board->count, before + replay::Playback::kFastFrames);
    const auto texts = yellowTexts(recordDraw());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "R E P L A Y"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "× 4"), texts.end());

    // The inputs end: the result, with the mark and without the fast mark.
    for (int frame = 0; frame < 100 && scene->state == GameSceneState::play; ++frame)
        update();
    EXPECT_EQ(scene->state, GameSceneState::result);
    EXPECT_EQ(scene->play->board->count, 200);
    const auto calls = recordDraw();
    EXPECT_TRUE(drawsText(calls, "R E P L A Y"));
    EXPECT_FALSE(drawsText(calls, "× 4"));
    EXPECT_EQ(scene->play->result->savedReplay, "") << "watching saves nothing";
    EXPECT_TRUE(scene->play->result->watching) << "the panel says Z ends the run";
}

} // namespace
