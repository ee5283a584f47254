// Judges and orders: their worked runs through the object's runner.
#include <gtest/gtest.h>

#include <memory>

#include "actor/Boss.h"
#include "actor/JudgeBossDeath.h"
#include "bullet/Bullet.h"
#include "object/CellList.h"
#include "object/FrameOrders.h"
#include "object/Judges.h"
#include "object/Object.h"
#include "object/ObjectOrder.h"
#include "support/HeadlessSession.h"

namespace
{

// A namespace-scope constant, so install() runs during static initialisation, before gtest starts
// the first test.
const auto* const program = testsupport::ProgramSession::install();

class Orders : public ::testing::Test
{
  protected:
    // gtest builds a new fixture for each test, so no orders, angles or positions carry over from
    // one test to the next. It is held by shared_ptr because several order setters take the object
    // itself.
    std::shared_ptr<Object> object = std::make_shared<Object>();
};

// The position at run t is start + (v*t - a*t*t/2) towards the target, with v = 2*distance/60 and
// a = 2*distance/3600. For x the distance is 200: t = 1 moves 6.667 - 0.056 = 6.611, giving
// 633.389.
TEST_F(Orders, PhyMoveGlidesToAHairShortOfTheTarget)
{
    object->x = 640.0f;
    object->y = -100.0f;
    auto& entry = appendOrder(*object);
    entry.setJudgeNone();
    entry.setOrderPhyMove(440.0f, 200.0f, 60, object);

    object->runOrders();
    EXPECT_EQ(object->x, 640.0f);
    object->runOrders();
    EXPECT_NEAR(object->x, 633.39f, 0.005f);
    // Brings the total to 60 runs, the last with t = 59. What remains is distance/3600: 200/3600 =
    // 0.056 in x and 300/3600 = 0.083 in y, and the entry is removed without a snap to the target.
    for (int t = 2; t < 60; ++t)
        object->runOrders();
    EXPECT_NEAR(object->x, 440.06f, 0.005f);
    EXPECT_NEAR(object->y, 199.92f, 0.005f);
    EXPECT_TRUE(object->orders.empty());
}

TEST_F(Orders, PhyMoveComputesInSinglePrecision)
{
    object->x = 640.0f;
    auto& entry = appendOrder(*object);
    entry.setJudgeNone();
    entry.setOrderPhyMove(440.0f, 0.0f, 60, object);
    // Twice the distance of 200 over the frames and over their square, kept in float: the exact
    // comparison below holds only if each intermediate result is rounded to float as well.
    const float velocity = 400.0f / 60.0f;
    const float accel = 400.0f / 3600.0f;
    for (int run = 0; run < 60; ++run) {
        object->runOrders();
        const float t = static_cast<float>(run);
        // Double arithmetic rounded at the end differs from this at several runs (the first at t = 25).
        ASSERT_EQ(object->x, 640.0f - (velocity * t - 0.5f * accel * t * t)) << "t = " << run;
    }
}

// With ten steps the turn follows 0.2*t - 0.01*t*t of the full angle. The last run has t = 9, so
// it ends at 1.8 - 0.81 = 0.99, and the entry leaves the list there.
TEST_F(Orders, PhyRotaTurnsNinetyNinePercentOfTheWay)
{
    auto& entry = appendOrder(*object);
    entry.setJudgeNone();
    entry.setOrderPhyRota(0.0625, object);
    object->runOrders();
    EXPECT_EQ(object->drawAngle, 0.0);
    for (int t = 1; t < 10; ++t) {
        object->runOrders();
        EXPECT_NEAR(object->drawAngle, 0.0625 * (0.2 * t - 0.01 * t * t), 1e-12) << "t = " << t;
    }
    EXPECT_NEAR(object->drawAngle, 0.99 * 0.0625, 1e-12);
    EXPECT_TRUE(object->orders.empty());
}

TEST_F(Orders, PhyExRateScalesOverSixtyUpdates)
{
    auto& entry = appendOrder(*object);
    entry.setJudgeNone();
    entry.setOrderPhyExRate(1.0, 2.0);
    // 59 runs reach only t = 58, so the entry must still be listed; the 60th run applies t = 59
    // and removes it. The rate then stands at 1 + 1.96667 - 0.96694 = 1.99972, short of 2 by
    // 1/3600.
    for (int t = 0; t < 59; ++t)
        object->runOrders();
    ASSERT_EQ(object->orders.size(), 1u);
    object->runOrders();
    EXPECT_NEAR(object->exRate, 1.0 + 2.0 * 59 / 60 - 59.0 * 59 / 3600, 1e-12);
    EXPECT_TRUE(object->orders.empty());
}

// The step is the whole-number quotient 255 / 120 = 2, so run 119 (t = 118) gives only 236. The
// 120th run sets 255 directly instead of 238, which makes up for the truncation.
TEST_F(Orders, AppearEndsAtExactlyOpaque)
{
    object->blendParam = 0;
    auto& entry = appendOrder(*object);
    entry.setJudgeNone();
    entry.setOrderAppear(120, object);
    for (int t = 0; t < 119; ++t) {
        object->runOrders();
        ASSERT_EQ(object->blendParam, 2 * t);
    }
    EXPECT_EQ(object->blendParam, 236);
    object->runOrders();
    EXPECT_EQ(object->blendParam, 255);
    EXPECT_TRUE(object->orders.empty());
}

// The step is 255 / 30 = 8 in whole numbers, and the last run has t = 29: 255 - 232 = 23. Unlike
// the fade in, there is no final jump, and a further run changes nothing because the entry is
// gone.
TEST_F(Orders, TransparencyStopsAtTheLastStepWithoutReachingZero)
{
    object->blendParam = 255;
    auto& entry = appendOrder(*object);
    entry.setJudgeNone();
    entry.setOrderTransparency(30, object);
    for (int t = 0; t < 30; ++t) {
        object->runOrders();
        ASSERT_EQ(object->blendParam, 255 - 8 * t);
    }
    EXPECT_EQ(object->blendParam, 23);
    EXPECT_TRUE(object->orders.empty());
    object->runOrders();
    EXPECT_EQ(object->blendParam, 23);
}

TEST_F(Orders, RotaStepsEveryThirdRunAndWrapsAfterAThousand)
{
    auto& entry = appendOrder(*object);
    entry.setJudgeNone();
    entry.setOrderRota();
    struct Step {
        int run;
        double drawAngle;
    };
    const Step steps[] = {{0, 0.0},   {1, 0.0},     {2, 0.0},      {3, 0.003},
                          {4, 0.003}, {999, 0.999}, {1000, 0.999}, {1002, 0.002}};
    // A start value other than 0 shows that the order assigns the angle rather than adding to it:
    // run 0 already gives 0.0. On runs divisible by 3 the angle is (run mod 1000) / 1000, so run
    // 1002 gives 0.002.
    object->drawAngle = 0.5;
    int run = 0;
    for (const Step& step : steps) {
        // The run counter carries on between steps, so each expectation is read right after the
        // run it names, and the runs between must not disturb it.
        for (; run <= step.run; ++run)
            object->runOrders();
        EXPECT_DOUBLE_EQ(object->drawAngle, step.drawAngle) << "run " << step.run;
    }
    EXPECT_EQ(object->orders.size(), 1u);
}

TEST_F(Orders, EraseAfterZeroKillsOnTheFirstUpdate)
{
    object->alive = true;
    auto& entry = appendOrder(*object);
    entry.setJudgeNone();
    entry.setOrderErase(0);
    object->runOrders();
    EXPECT_FALSE(object->alive);
    EXPECT_TRUE(object->orders.empty());
}

// A count of 3 survives runs 0, 1 and 2 and kills on the fourth, in line with a count of 0 killing
// on the first.
TEST_F(Orders, EraseKillsOnRunFramesPlusOne)
{
    object->alive = true;
    auto& entry = appendOrder(*object);
    entry.setJudgeNone();
    entry.setOrderErase(3);
    for (int run = 0; run < 3; ++run)
        object->runOrders();
    EXPECT_TRUE(object->alive);
    object->runOrders();
    EXPECT_FALSE(object->alive);
}

// The judge refuses frames + 1 times and then stays open: with 0 frames the first call is false
// and the second true. A new judge is built for each count because the judge keeps its own
// progress.
TEST(Judges, AfterTimeOpensOnUpdateFramesPlusTwo)
{
    auto object = std::make_shared<Object>();
    for (int frames : {0, 1, 30}) {
        JudgeAfterTime judge(frames);
        for (int update = 1; update <= frames + 1; ++update)
            EXPECT_FALSE(judge.run(object)) << frames << ", update " << update;
        EXPECT_TRUE(judge.run(object)) << frames;
        EXPECT_TRUE(judge.run(object)) << frames;
    }
}

// Firing needs both the attack state and zero hit points. Once fired, the result is latched: going
// back to the intro with 2000 hit points does not close the judge again.
TEST(Judges, BossDeathStaysFiredOnceTheAttackedBossHasNoHitPoints)
{
    auto boss = std::make_shared<Boss>(640.0f, 200.0f, 0);
    auto object = std::make_shared<Object>();
    JudgeBossDeath judge(boss);

    boss->state = BossState::intro;
    boss->hp = 0;
    EXPECT_FALSE(judge.run(object)) << "no hit points during the intro is not a death";
    boss->state = BossState::attack;
    boss->hp = 2;
    EXPECT_FALSE(judge.run(object));
    boss->hp = 0;
    EXPECT_TRUE(judge.run(object));
    boss->state = BossState::intro;
    boss->hp = 2000;
    EXPECT_TRUE(judge.run(object));
}

TEST(ObjectOrderSetters, ReplacingAnOrderReleasesTheFirstWithoutRunningIt)
{
    auto object = std::make_shared<Object>();
    object->speed = 1.0f;
    auto& entry = appendOrder(*object);
    entry.setJudgeNone();
    entry.setOrderChangeSpeed(7.0f);
    // A weak pointer observes the order without keeping it alive, so it expires as soon as the
    // entry drops its own reference.
    const std::weak_ptr<ObjectOrderTask> first = entry.order;
    entry.setOrderErase(5);
    EXPECT_TRUE(first.expired());
    // One run is far too few for an erase count of 5, so the entry stays listed and can still be
    // inspected. The unchanged speed shows that the replaced order never ran.
    object->runOrders();
    EXPECT_EQ(object->speed, 1.0f);
    EXPECT_NE(std::dynamic_pointer_cast<OrderErase>(entry.order), nullptr);
}

// The judge refuses 31 updates and opens on the 32nd (30 + 2). The order runs in that same update,
// so the speed changes and the entry disappears without a further frame of delay.
TEST(BulletOrders, ChangeOfSpeedAfterThirtyLandsOnTheThirtySecondUpdate)
{
    CellList grid;
    auto bullet = std::make_shared<Bullet>();
    bullet->set(0, 0, 0, -1, 0.25, 640.0f, 100.0f, 1.0f);
    auto& entry = appendOrder(*bullet);
    entry.setJudgeAfterTime(30);
    entry.setOrderChangeSpeed(4.0f);

    for (int update = 1; update <= 31; ++update) {
        bullet->update(grid);
        ASSERT_EQ(bullet->speed, 1.0f) << "update " << update;
    }
    bullet->update(grid);
    EXPECT_EQ(bullet->speed, 4.0f);
    EXPECT_TRUE(bullet->orders.empty());
}

} // namespace
