// The game scene driven on its own, headless, with the real tasks, the generated assets and the demo song of
// the game folder. Each test starts a platform session of its own, as ctest runs every test in a process of
// its own. The long stretches (loading and the 184-frame intro) run updates without drawing: the scene is
// driven directly here, and what it draws is checked where it matters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "actor/Boss.h"
#include "actor/EnemyManager.h"
#include "actor/Player.h"
#include "app/IOnSceneChangedListener.h"
#include "app/Parameter.h"
#include "bullet/Bullet.h"
#include "bullet/BulletManager.h"
#include "danmaku/Shot.h"
#include "platform/audio/Sound.h"
#include "platform/video/DrawRecord.h"
#include "resource/Sound.h"
#include "scene/GameScene.h"
#include "scene/Result.h"
#include "support/HeadlessSession.h"
#include "support/PlayDriver.h"

namespace
{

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
    // A new scene for song 0 of the game folder, as the music select scene asks for it.
    void start(const std::string& script, int stage = 0)
    {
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
        session->beginFrame();
        testsupport::sampleInput();
        scene->update();
    }

    // Updates through loading and the intro up to and including the update that hands over to play.
    void runToPlay()
    {
        for (int frame = 0; frame < 400 && scene->state != 2; ++frame)
            update();
        ASSERT_EQ(scene->state, 2);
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
        const Player& player = *scene->player;
        for (const auto& shot : scene->bulletManager->playerShot->bullets) {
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
        const auto& shots = scene->bulletManager->playerShot->bullets;
        return static_cast<int>(
            std::count_if(shots.begin(), shots.end(), [](const auto& b) { return b->alive; }));
    }

    // As the collision handler does when a bullet meets the player on its last life.
    void hitOnLastLife()
    {
        scene->player->lives = 1;
        scene->player->state = Player::kHit;
        scene->player->frameCount = 0;
    }

    CountingListener listener;
    std::unique_ptr<testsupport::HeadlessSession> session;
    std::unique_ptr<GameScene> scene;
};

TEST_F(GameSceneTest, LoadingBuildsOneTaskPerFrameInOrderAndEntersTheIntroOnTheTenthUpdate)
{
    start("");
    ASSERT_NE(scene->backGroundManager, nullptr) << "the loading screen has its background from the start";
    // Which tasks exist after each of the nine loading updates, in the order they are built.
    auto built = [&] {
        return std::vector<bool>{
            scene->player != nullptr,       scene->enemyManager != nullptr, scene->bulletManager != nullptr,
            scene->musicManager != nullptr, scene->collision != nullptr,    scene->effectManager != nullptr,
            scene->cutIn != nullptr,        scene->board != nullptr,        scene->result != nullptr};
    };
    EXPECT_EQ(built(), std::vector<bool>(9, false));
    for (int step = 1; step <= 9; ++step) {
        update();
        std::vector<bool> expected(9, false);
        std::fill(expected.begin(), expected.begin() + step, true);
        EXPECT_EQ(built(), expected) << "after update " << step;
        EXPECT_EQ(scene->loadStep, step);
        EXPECT_EQ(scene->state, 0);
    }
    const Boss& boss = *scene->enemyManager->getBoss();
    EXPECT_EQ(boss.x, 640.0f);
    EXPECT_EQ(boss.y, -100.0f);
    EXPECT_EQ(boss.bossIndex, 0);
    update();
    EXPECT_EQ(scene->state, 1);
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
    scene->player->state = Player::kHit;
    scene->player->frameCount = 0;
    int frames = 0;
    for (; frames < 200 && scene->player->state == Player::kHit; ++frames) {
        update();
        EXPECT_TRUE(newestVolley().empty()) << "frame " << frames;
    }
    EXPECT_GT(frames, 30);
    EXPECT_EQ(scene->player->lives, 3);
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
    const Player& player = *scene->player;
    const Boss& boss = *scene->enemyManager->getBoss();
    // Play goes on while the player waits below the screen.
    while (player.frameCount < 30) {
        float bossY = boss.y;
        update();
        ASSERT_EQ(scene->state, 2) << "player frame " << player.frameCount;
        EXPECT_EQ(player.lives, 0);
        if (boss.phaseTimer < 60) {
            EXPECT_NE(boss.y, bossY) << "the boss keeps gliding in";
        }
    }
    update();
    EXPECT_EQ(player.frameCount, 31);
    EXPECT_EQ(scene->state, 3);
    EXPECT_EQ(scene->result->count, 0);

    // Nothing moves on the result screen; only the panel's count runs.
    const float playerX = player.x;
    const int playerFrame = player.frameCount;
    const int bossTimer = boss.phaseTimer;
    const int volleyCount = scene->bulletManager->playerShot->count;
    for (int frame = 1; frame <= 5; ++frame) {
        update();
        EXPECT_EQ(scene->result->count, frame);
    }
    EXPECT_EQ(player.x, playerX);
    EXPECT_EQ(player.frameCount, playerFrame);
    EXPECT_EQ(boss.phaseTimer, bossTimer);
    EXPECT_EQ(scene->bulletManager->playerShot->count, volleyCount);
    EXPECT_EQ(scene->state, 3) << "decide held since play does not confirm";
    EXPECT_EQ(listener.requests, 0);
}

TEST_F(GameSceneTest, AStageWithoutABossOfItsOwnFightsBossZeroAndShowsNoResultPanel)
{
    start("", 1);
    runToPlay();
    EXPECT_EQ(scene->enemyManager->getBoss()->bossIndex, 0);
    update();
    hitOnLastLife();
    while (scene->state == 2)
        update();
    ASSERT_EQ(scene->state, 3);
    for (const platform::DrawCall& call : recordDraw())
        EXPECT_TRUE(call.text.empty()) << "drew " << call.text;
}

} // namespace
