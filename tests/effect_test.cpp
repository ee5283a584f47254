/*
 * Drives an EffectManager directly, one update call per game frame, and checks the effects it
 * spawns, ages, frees and draws. A boss and a pool of boss bullets are the inputs: a test sets
 * their fields by hand, calls update, then reads the effect pool. Spawned effects land in the
 * lowest free slots, so many checks look straight at slot 0. Nothing but the test advances the
 * boss's timer or a bullet's age, so a value left alone gives the same trigger again in the next
 * update.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "actor/Boss.h"
#include "actor/EnemyManager.h"
#include "actor/JudgeBossDeath.h"
#include "bullet/Bullet.h"
#include "danmaku/BulletManager.h"
#include "danmaku/Shot.h"
#include "effect/Effect.h"
#include "effect/EffectManager.h"
#include "object/FadeOrders.h"
#include "object/FrameOrders.h"
#include "object/Judges.h"
#include "object/ObjectOrder.h"
#include "object/PhyOrders.h"
#include "platform/video/DrawRecord.h"
#include "platform/video/Graphics.h"
#include "play/StateNumber.h"
#include "resource/Image.h"
#include "resource/ImageBullet.h"
#include "support/HeadlessSession.h"

namespace
{

// Initialised at namespace scope, so the program session is in place before a test body or fixture
// asks the image singletons for handles.
const auto* const program = testsupport::ProgramSession::install();

// Two pi rounded to float and then widened to double; the exact double value is about 6.283185307.
// The draw test compares with EXPECT_DOUBLE_EQ, which allows only a few units in the last place,
// so the more precise constant would fail there.
constexpr double kTurn = 6.2831854820251465;

// GoogleTest builds a new fixture for each test, so the effect and bullet pools start unused and
// no test sees another's effects.
class EffectTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        boss = std::make_shared<Boss>(640.0f, 200.0f, 0);
        // The enemies and the fixture share this one boss, so a later change through `boss` is
        // what the manager sees in its next update. Timer 0 in the intro opens no magic circle,
        // which lets bullet tests count afterimages alone.
        enemies.boss = boss;
        boss->state = BossState::intro;
        boss->phaseTimer = 0;
    }

    // Brings bullet `slot` of the boss's pool to life at (x, y) with the given age.
    Bullet& liveBullet(int slot, float x, float y, int frameCount, int sheet = 3, int colour = 2)
    {
        // The returned reference points into the pool itself, so a test can age or kill the bullet
        // after the call. Only the fields set here change; the others keep what the pool gave
        // them.
        Bullet& bullet = *bullets.bossShot->bullets[slot];
        bullet.alive = true;
        bullet.x = x;
        bullet.y = y;
        bullet.frameCount = frameCount;
        bullet.sheet = sheet;
        bullet.colour = colour;
        bullet.drawAngle = 0.375;
        return bullet;
    }

    int countState(EffectState state) const
    {
        return static_cast<int>(
            std::count_if(manager.effects.begin(), manager.effects.end(),
                          [state](const auto& effect) { return effect->state == state; }));
    }

    // Tells the circle from afterimages by its picture, since afterimages carry a bullet sheet's
    // handle. Returns the first match in pool order, or null when no circle is active. The pointer
    // refers to a pool slot, so it can still be read after the effect is freed.
    const Effect* circle() const
    {
        const int graph = Image::getInstance().effectImage->handle;
        for (const auto& effect : manager.effects) {
            if (effect->state == EffectState::active && effect->graphHandle == graph) {
                return effect.get();
            }
        }
        return nullptr;
    }

    EnemyManager enemies;
    BulletManager bullets;
    EffectManager manager;
    std::shared_ptr<Boss> boss;
};

TEST_F(EffectTest, PoolStartsWithSixThousandFreeClearedEffects)
{
    ASSERT_EQ(manager.effects.size(), 6000u);
    EXPECT_EQ(countState(EffectState::free), 6000);
    EXPECT_FALSE(manager.effects[0]->alive);
    EXPECT_EQ(manager.effects[0]->blendParam, 255);
    EXPECT_EQ(manager.effects[5999]->frameCount, -1);
}

TEST_F(EffectTest, MagicCircleOpensOnlyAtIntroFrameEighty)
{
    struct Case {
        BossState state;
        int phaseTimer;
        bool spawned;
    };
    // Timers 79 and 81 pin the trigger to exactly 80: a "reached 80" test would also pass at 81
    // and open a circle on each later frame.
    const Case cases[] = {{BossState::intro, 80, true},
                          {BossState::intro, 79, false},
                          {BossState::intro, 81, false},
                          {BossState::attack, 80, false},
                          {BossState::enteringPhase, 80, false}};
    for (const Case& c : cases) {
        // A new manager per case keeps the circle of the first row from still occupying slot 0
        // when the later rows expect it to be free.
        EffectManager fresh;
        boss->state = c.state;
        boss->phaseTimer = c.phaseTimer;
        fresh.update(enemies, bullets);
        EXPECT_EQ(fresh.effects[0]->state == EffectState::active, c.spawned)
            << "state " << stateNumber(c.state) << " timer " << c.phaseTimer;
    }
}

TEST_F(EffectTest, MagicCircleTakesTheBossPositionAndFiveOrdersInOrder)
{
    boss->x = 612.5f;
    boss->y = 199.75f;
    boss->phaseTimer = 80;
    manager.update(enemies, bullets);

    const Effect& effect = *manager.effects[0];
    EXPECT_EQ(effect.state, EffectState::active);
    EXPECT_TRUE(effect.alive);
    EXPECT_FLOAT_EQ(effect.x, 612.5f);
    EXPECT_FLOAT_EQ(effect.y, 199.75f);
    EXPECT_FLOAT_EQ(effect.centerX, 200.0f);
    EXPECT_FLOAT_EQ(effect.centerY, 160.0f);
    EXPECT_EQ(effect.graphHandle, Image::getInstance().effectImage->handle);
    EXPECT_EQ(effect.blendMode, platform::DX_BLENDMODE_ALPHA);
    EXPECT_EQ(effect.blendParam, 255);
    // The first run of the growth leaves the scale at nothing.
    EXPECT_DOUBLE_EQ(effect.exRate, 0.0);

    // The order of the list is part of the check, as the indexes below show: growth and rotation
    // run unconditionally, while fade, swelling and erase wait for the boss's death. A
    // dynamic_cast to the wrong type gives null, so each line proves the concrete class.
    ASSERT_EQ(effect.orders.size(), 5u);
    EXPECT_NE(dynamic_cast<JudgeNone*>(effect.orders[0]->judge.get()), nullptr);
    EXPECT_NE(dynamic_cast<OrderPhyExRate*>(effect.orders[0]->order.get()), nullptr);
    EXPECT_NE(dynamic_cast<JudgeNone*>(effect.orders[1]->judge.get()), nullptr);
    EXPECT_NE(dynamic_cast<OrderRota*>(effect.orders[1]->order.get()), nullptr);
    for (int i = 2; i < 5; ++i) {
        EXPECT_NE(dynamic_cast<JudgeBossDeath*>(effect.orders[i]->judge.get()), nullptr) << i;
    }
    EXPECT_NE(dynamic_cast<OrderTransparency*>(effect.orders[2]->order.get()), nullptr);
    EXPECT_NE(dynamic_cast<OrderPhyExRate*>(effect.orders[3]->order.get()), nullptr);
    EXPECT_NE(dynamic_cast<OrderErase*>(effect.orders[4]->order.get()), nullptr);
}

TEST_F(EffectTest, MagicCircleGrowsToFullSizeInSixtyFramesAndStaysThroughTheAttack)
{
    boss->phaseTimer = 80;
    for (int frame = 0; frame < 60; ++frame) {
        manager.update(enemies, bullets);
        // Moving past 80 after the first update keeps the remaining 59 from opening further
        // circles.
        ++boss->phaseTimer;
    }
    const Effect* effect = circle();
    ASSERT_NE(effect, nullptr);
    // The scale fits 1 - (1 - n/60)^2 with n counted from 0. The sixtieth update has n = 59,
    // giving about 0.9997: close to full size but still below it.
    EXPECT_NEAR(effect->exRate, 1.0, 0.001);
    EXPECT_LT(effect->exRate, 1.0);
    // The finished growth order has left the list; rotation and the three orders waiting for the
    // boss's death remain.
    EXPECT_EQ(effect->orders.size(), 4u);

    boss->state = BossState::attack;
    boss->hp = 2000;
    for (int frame = 0; frame < 300; ++frame) {
        manager.update(enemies, bullets);
    }
    ASSERT_EQ(circle(), effect);
    EXPECT_EQ(effect->blendParam, 255);
    EXPECT_NE(effect->drawAngle, 0.0);
}

TEST_F(EffectTest, WonPhaseFadesSwellsAndFreesTheCircleEvenBeforeItHasGrown)
{
    boss->phaseTimer = 80;
    manager.update(enemies, bullets);
    ++boss->phaseTimer;
    for (int frame = 0; frame < 10; ++frame) {
        manager.update(enemies, bullets);
    }
    const Effect* effect = circle();
    ASSERT_NE(effect, nullptr);
    // Eleven updates have run, so n = 10 and the scale is about 0.31. The growth is clearly
    // unfinished when the boss's hit points drop to 0.
    const double grownSoFar = effect->exRate;
    ASSERT_LT(grownSoFar, 0.5);

    boss->state = BossState::attack;
    boss->hp = 0;
    manager.update(enemies, bullets);
    EXPECT_EQ(effect->blendParam, 255);
    manager.update(enemies, bullets);
    // The fade takes 8 off per update, starting from an unchanged first one: 255, 247, and so on
    // to 255 - 29 * 8 = 23 on the thirtieth.
    EXPECT_EQ(effect->blendParam, 247);
    // The won-phase growth starts from 1.0 at once and overrides the unfinished one.
    EXPECT_GE(effect->exRate, 1.0);

    // The boss moving on to its next intro does not stop the fade: the judge stays fired.
    boss->state = BossState::intro;
    boss->phaseTimer = 0;
    // Counts from 3 because two updates have already run since the hit points reached 0. The loop
    // therefore ends on the thirtieth, and the next update is the one that erases.
    for (int frame = 3; frame <= 30; ++frame) {
        manager.update(enemies, bullets);
    }
    EXPECT_EQ(effect->state, EffectState::active);
    EXPECT_EQ(effect->blendParam, 23);
    // Swelling towards 1.5 over 60 frames, it is cut short by the erase at about 1.37.
    EXPECT_NEAR(effect->exRate, 1.3665, 0.001);
    manager.update(enemies, bullets);
    EXPECT_EQ(countState(EffectState::active), 0);
    EXPECT_EQ(manager.effects[0]->state, EffectState::free);
}

TEST_F(EffectTest, BulletLivingTwentyFramesLeavesTenAfterimages)
{
    boss->state = BossState::attack;
    boss->hp = 2000;
    Bullet& bullet = liveBullet(7, 300.0f, 400.0f, 0);
    int spawned = 0;
    for (int age = 0; age < 20; ++age) {
        bullet.frameCount = age;
        manager.update(enemies, bullets);
        // A new afterimage still shows its first alpha; older ones have faded below it.
        spawned +=
            static_cast<int>(std::count_if(manager.effects.begin(), manager.effects.end(), [](const auto& e) {
                // Alpha 100 is seen only in the update that spawns an afterimage; one update later
                // it is 90, so no effect is counted twice. Even ages 0, 2, ... 18 spawn, which
                // makes 10.
                return e->state == EffectState::active && e->blendParam == 100;
            }));
    }
    EXPECT_EQ(spawned, 10);
}

TEST_F(EffectTest, AfterimageCopiesTheBulletSpriteAndFadesOutInTenFrames)
{
    boss->state = BossState::attack;
    boss->hp = 2000;
    liveBullet(0, 321.5f, 123.25f, 4, 9, 5);
    manager.update(enemies, bullets);
    // Left alive at the even age 4, the bullet would spawn another afterimage in each update that
    // follows.
    bullets.bossShot->bullets[0]->alive = false;

    const Effect& effect = *manager.effects[0];
    const int graph = ImageBullet::getInstance().sheets[9]->handles[5];
    float width = 0.0f;
    float height = 0.0f;
    platform::GetGraphSizeF(graph, &width, &height);
    ASSERT_EQ(effect.state, EffectState::active);
    EXPECT_EQ(effect.graphHandle, graph);
    EXPECT_FLOAT_EQ(effect.x, 321.5f);
    EXPECT_FLOAT_EQ(effect.y, 123.25f);
    EXPECT_FLOAT_EQ(effect.centerX, width * 0.5f);
    EXPECT_FLOAT_EQ(effect.centerY, height * 0.5f);
    EXPECT_DOUBLE_EQ(effect.exRate, 1.0);
    EXPECT_DOUBLE_EQ(effect.drawAngle, 0.375);
    EXPECT_EQ(effect.blendMode, platform::DX_BLENDMODE_ALPHA);

    // The spawning update already shows 100, so nine more give ten values down to 10. The eleventh
    // update in total frees the slot.
    std::vector<int> alphas{effect.blendParam};
    for (int frame = 0; frame < 9; ++frame) {
        manager.update(enemies, bullets);
        alphas.push_back(effect.blendParam);
    }
    EXPECT_EQ(alphas, (std::vector<int>{100, 90, 80, 70, 60, 50, 40, 30, 20, 10}));
    EXPECT_EQ(effect.state, EffectState::active);
    manager.update(enemies, bullets);
    EXPECT_EQ(effect.state, EffectState::free);
    EXPECT_FALSE(effect.alive);
}

TEST_F(EffectTest, OddFrameAndDeadBulletsLeaveNoAfterimage)
{
    // Odd age, negative age and a dead bullet are each refused; only the last bullet qualifies.
    // Finding it in slot 0 shows that the refused ones use up no slots.
    liveBullet(0, 10.0f, 10.0f, 3);
    liveBullet(1, 20.0f, 20.0f, -1);
    liveBullet(2, 30.0f, 30.0f, 2).alive = false;
    liveBullet(3, 40.0f, 40.0f, 6);
    manager.update(enemies, bullets);
    EXPECT_EQ(countState(EffectState::active), 1);
    EXPECT_FLOAT_EQ(manager.effects[0]->x, 40.0f);
}

TEST_F(EffectTest, ExhaustedPoolDropsCircleAndAfterimagesUntilEffectsAreFreed)
{
    boss->state = BossState::attack;
    boss->hp = 2000;
    for (int slot = 0; slot < 2000; ++slot) {
        liveBullet(slot, 100.0f, 100.0f, 0);
    }
    // The ages stay at 0, so all 2000 bullets spawn again in each update, and 3 * 2000 fills the
    // pool exactly.
    for (int frame = 0; frame < 3; ++frame) {
        manager.update(enemies, bullets);
    }
    ASSERT_EQ(countState(EffectState::active), 6000);

    // Full: a fourth round of afterimages and a new phase's circle find no room; nothing running changes.
    boss->state = BossState::intro;
    boss->phaseTimer = 80;
    const int alphaBefore = manager.effects[5999]->blendParam;
    manager.update(enemies, bullets);
    EXPECT_EQ(countState(EffectState::active), 6000);
    EXPECT_EQ(circle(), nullptr);
    EXPECT_EQ(manager.effects[5999]->blendParam, alphaBefore - 10);

    // The first round expires on its eleventh update and the freed slots take new spawns from the front.
    boss->phaseTimer = 0;
    for (int frame = 4; frame < 11; ++frame) {
        manager.update(enemies, bullets);
    }
    // Seven updates here plus the four before make eleven. The bullets are still alive at an even
    // age, yet 4000 remain rather than 6000: spawning comes before freeing within an update, so
    // slots released now can be taken only in the next one.
    EXPECT_EQ(countState(EffectState::active), 4000);
    // An odd age silences this bullet and the loop below kills the others, leaving the circle as
    // the only spawn to claim the first free slot.
    bullets.bossShot->bullets[0]->frameCount = 1;
    for (int slot = 1; slot < 2000; ++slot) {
        bullets.bossShot->bullets[slot]->alive = false;
    }
    boss->phaseTimer = 80;
    manager.update(enemies, bullets);
    EXPECT_EQ(manager.effects[0]->graphHandle, Image::getInstance().effectImage->handle);
    EXPECT_EQ(manager.effects[0]->state, EffectState::active);
}

TEST_F(EffectTest, FreeSlotSearchPicksWhatAWalkFromTheFrontWouldAfterArbitraryFrees)
{
    boss->state = BossState::attack;
    boss->hp = 2000;
    // A fixed seed makes a failure repeatable with the same standard library. The distributions'
    // results may differ between libraries, so nothing below relies on particular numbers.
    std::mt19937 random(20240611);
    for (int round = 0; round < 60; ++round) {
        // A changing number of bullets, each at a position that names its round.
        const int bulletCount = std::uniform_int_distribution<int>(0, 1200)(random);
        // Halves are exact in float, so the == on x below is reliable, and the value is unique to
        // the round, so survivors of earlier rounds never match.
        const float marker = static_cast<float>(round) + 0.5f;
        for (int slot = 0; slot < 2000; ++slot) {
            Bullet& bullet = *bullets.bossShot->bullets[slot];
            bullet.alive = slot < bulletCount;
            bullet.x = marker;
            bullet.frameCount = 0;
        }
        // Must be collected before the update, because slots freed during it are not open to its
        // own spawns. The list stops at bulletCount, or holds all free slots if there are fewer
        // than that.
        std::vector<int> expected;
        for (int i = 0; i < EffectManager::poolSize && static_cast<int>(expected.size()) < bulletCount; ++i) {
            if (manager.effects[i]->state == EffectState::free) {
                expected.push_back(i);
            }
        }

        manager.update(enemies, bullets);

        std::vector<int> taken;
        for (int i = 0; i < EffectManager::poolSize; ++i) {
            if (manager.effects[i]->state == EffectState::active && manager.effects[i]->x == marker) {
                taken.push_back(i);
            }
        }
        // Both lists are in ascending slot order, so equality means that exactly the lowest free
        // slots were taken, with no gaps skipped.
        ASSERT_EQ(taken, expected) << "round " << round;

        // Kill a random scatter of running effects; they are freed on the next update.
        for (const auto& effect : manager.effects) {
            // About one running effect in four is killed, leaving scattered holes among the slots
            // that expire by age in whole batches. The && draws a random number only for active
            // effects.
            if (effect->state == EffectState::active &&
                std::uniform_int_distribution<int>(0, 3)(random) == 0) {
                effect->alive = false;
            }
        }
    }
}

TEST_F(EffectTest, DrawsActiveEffectsInPoolOrderWithTheirBlendAndPose)
{
    boss->phaseTimer = 80;
    boss->x = 500.0f;
    boss->y = 250.0f;
    liveBullet(0, 64.0f, 32.0f, 0);
    manager.update(enemies, bullets);
    // Set after the update, whose rotation order would otherwise change it, so the recorded angle
    // is known exactly.
    manager.effects[0]->drawAngle = 0.25;

    platform::StartDrawRecording();
    manager.draw();
    platform::StopDrawRecording();
    const std::vector<platform::DrawCall>& calls = platform::RecordedDrawCalls();
    // Two calls for a pool of 6000 show that free slots are skipped. The circle comes first
    // because it spawns before the afterimages and so takes the lower slot.
    ASSERT_EQ(calls.size(), 2u);

    const platform::DrawCall& circleCall = calls[0];
    EXPECT_EQ(circleCall.operation, "DrawRotaGraph2F");
    EXPECT_EQ(circleCall.handle, Image::getInstance().effectImage->handle);
    EXPECT_FLOAT_EQ(circleCall.args[0], 500.0f);
    EXPECT_FLOAT_EQ(circleCall.args[1], 250.0f);
    EXPECT_FLOAT_EQ(circleCall.args[2], 200.0f);
    EXPECT_FLOAT_EQ(circleCall.args[3], 160.0f);
    // The scale is still 0 on the opening frame, yet the draw call is issued all the same.
    EXPECT_DOUBLE_EQ(circleCall.args[4], 0.0);
    // Effects keep their angle in whole turns and the draw call takes radians, so 0.25 becomes a
    // quarter of kTurn.
    EXPECT_DOUBLE_EQ(circleCall.args[5], 0.25 * kTurn);
    EXPECT_EQ(circleCall.blendMode, platform::DX_BLENDMODE_ALPHA);
    EXPECT_EQ(circleCall.blendParam, 255);

    const platform::DrawCall& afterimage = calls[1];
    EXPECT_EQ(afterimage.handle, ImageBullet::getInstance().sheets[3]->handles[2]);
    EXPECT_FLOAT_EQ(afterimage.args[0], 64.0f);
    EXPECT_DOUBLE_EQ(afterimage.args[5], 0.375 * kTurn);
    EXPECT_EQ(afterimage.blendParam, 100);
}

} // namespace
