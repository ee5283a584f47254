// The boss's phase machine, its pattern choice, the glide into position and the hit-point ring gauge.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "actor/Boss.h"
#include "actor/BossDataList.h"
#include "object/CellList.h"
#include "platform/video/DrawRecord.h"
#include "platform/video/Graphics.h"
#include "resource/Image.h"
#include "support/HeadlessSession.h"

namespace
{

// Members are built in this order and destroyed in reverse: the session exists before the boss is
// made, and the boss is gone before the grid it was entered in.
class BossTest : public ::testing::Test
{
  protected:
    void updates(int count)
    {
        for (int i = 0; i < count; ++i)
            boss->update(shotGrid);
    }

    testsupport::HeadlessSession session;
    CellList shotGrid;
    std::shared_ptr<Boss> boss = std::make_shared<Boss>(640.0f, -100.0f, 0);
};

// The outer index is the phase and each inner list holds the patterns that phase may choose from,
// so the phase tests below depend on this table.
TEST_F(BossTest, BossZeroHasTenPhasesOfCandidates)
{
    const auto definitions = BossDataList::getInstance().getDataList();
    ASSERT_EQ(definitions.size(), 1u);
    EXPECT_EQ(definitions[0]->phases,
              (std::vector<std::vector<int>>{
                  {1}, {2, 3}, {1, 2, 3}, {3, 4}, {2, 3, 4}, {5}, {4, 6}, {4, 5, 6}, {6, 7}, {7}}));
}

// Update 1 enters the phase and update 2 sees phaseTimer 0, so update n sees n - 2. The counts
// below add up to 222 updates when 220 is seen, and the 223rd starts the attack.
TEST_F(BossTest, RunsAPhaseIntroThenAttacksWithTwoThousandHitPoints)
{
    updates(1);
    EXPECT_EQ(boss->phase, 0);
    EXPECT_EQ(boss->state, BossState::intro);
    EXPECT_EQ(boss->phaseTimer, 0);
    updates(1);
    EXPECT_EQ(boss->danmakuIndex, 1) << "chosen on the first intro update";
    EXPECT_EQ(boss->phaseTimer, 1);

    updates(59);
    EXPECT_EQ(boss->x, 640.0f);
    // The glide starts at y -100 and stops at about 199.92, so an exact comparison with 200 would
    // fail.
    EXPECT_NEAR(boss->y, 199.92f, 0.01f) << "the glide ends a hair short of (640, 200)";
    const float settled = boss->y;
    updates(10);
    EXPECT_EQ(boss->y, settled);

    updates(151);
    EXPECT_EQ(boss->state, BossState::intro) << "still announcing after the update that sees phaseTimer 220";
    // Hit points at or below zero don't end the phase during the intro; that rule applies in the
    // attack.
    EXPECT_LE(boss->hp, 0);
    updates(1);
    EXPECT_EQ(boss->state, BossState::attack) << "the update that sees phaseTimer 221 attacks";
    EXPECT_EQ(boss->hp, 2000);
    EXPECT_EQ(boss->maxHp, 2000);
    EXPECT_EQ(boss->phaseTimer, 1);
    EXPECT_EQ(boss->frameCount, -1);

    updates(1);
    EXPECT_EQ(boss->frameCount, 0) << "frameCount counts attack frames only";
    updates(9);
    EXPECT_EQ(boss->frameCount, 9);
    EXPECT_EQ(boss->phaseTimer, 1);

    boss->hp = 0;
    updates(1);
    EXPECT_EQ(boss->phase, 1) << "no hit points left: the next phase";
    EXPECT_EQ(boss->state, BossState::intro);
    EXPECT_EQ(boss->phaseTimer, 0);
    EXPECT_EQ(boss->frameCount, -1);
}

// After 2 + 221 updates the attack has just begun. Hit points are assigned, not added, so -40
// still gives 2000 and not 1960.
TEST_F(BossTest, ShotsAbsorbedDuringTheIntroDoNotCarryIntoTheAttack)
{
    updates(2);
    boss->hp = -40;
    updates(221);
    EXPECT_EQ(boss->hp, 2000);
}

TEST_F(BossTest, ChoosesAmongAPhasesCandidatesWithEqualChance)
{
    // Enters the given phase and lets the first intro update choose.
    const auto chooseIn = [this](int phase) {
        // Entering a phase increments the number, hence phase - 1; the first update enters and the
        // second chooses.
        boss->state = BossState::enteringPhase;
        boss->phase = phase - 1;
        updates(2);
        return boss->danmakuIndex;
    };
    // Eight slots, because pattern numbers run up to 7 and are used directly as indices.
    std::array<int, 8> chosen{};
    for (int i = 0; i < 3000; ++i)
        ++chosen[static_cast<std::size_t>(chooseIn(2))];
    // With 3000 draws at one in three, the standard deviation is about 26, so a margin of 150 is
    // nearly six of them and a chance failure is very unlikely.
    for (int index : {1, 2, 3})
        EXPECT_NEAR(chosen[static_cast<std::size_t>(index)], 1000, 150) << "pattern " << index;
    EXPECT_EQ(chosen[1] + chosen[2] + chosen[3], 3000);
    for (int i = 0; i < 20; ++i) {
        // Phases 5 and 9 have a single candidate, so the choice has to be that one each time.
        ASSERT_EQ(chooseIn(5), 5);
        ASSERT_EQ(chooseIn(9), 7);
    }
}

TEST_F(BossTest, APhaseBeyondTheDefinitionEndsTheProgram)
{
    boss->phase = 9;
    boss->state = BossState::enteringPhase;
    updates(1);
    EXPECT_EQ(boss->phase, 10);
    // The definition covers phases 0 to 9, so the update that would choose for phase 10 exits with
    // code 99. EXPECT_EXIT runs it in a child process and the test program lives on.
    EXPECT_EXIT(updates(1), ::testing::ExitedWithCode(99), "");
}

// Returns a copy and then empties the recording, so that the next call starts without these
// entries.
std::vector<platform::DrawCall> drawnBy(Boss& boss)
{
    platform::StartDrawRecording();
    boss.draw();
    platform::StopDrawRecording();
    std::vector<platform::DrawCall> calls = platform::RecordedDrawCalls();
    platform::ClearRecordedDrawCalls();
    return calls;
}

TEST_F(BossTest, DrawsTheHitPointRingOnlyWhileThereAreHitPoints)
{
    const Image& images = Image::getInstance();
    boss->x = 640.7f;
    boss->y = 199.9f;
    boss->maxHp = 2000;
    boss->hp = 1999;
    std::vector<platform::DrawCall> calls = drawnBy(*boss);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].operation, "DrawRotaGraphF");
    EXPECT_EQ(calls[0].handle, images.hpRing->handle);
    EXPECT_EQ(calls[0].blendMode, platform::DX_BLENDMODE_ALPHA);
    EXPECT_EQ(calls[0].blendParam, 100);
    EXPECT_EQ(calls[1].operation, "DrawCircleGauge");
    // Position and value are truncated: 640.7 becomes 640, 199.9 becomes 199, and 1999 of 2000
    // points, 99.95 percent, becomes 99.
    EXPECT_EQ(calls[1].args, (std::vector<double>{640, 199, 99, 0}));
    EXPECT_EQ(calls[1].handle, images.hpRing->handle);
    EXPECT_EQ(calls[1].blendMode, platform::DX_BLENDMODE_NOBLEND);
    EXPECT_EQ(calls[2].operation, "DrawCircleGauge");
    EXPECT_EQ(calls[2].handle, images.hpRingBackSpell->handle);
    EXPECT_EQ(calls[3].operation, "DrawRotaGraphF");
    EXPECT_EQ(calls[3].handle, images.boss[0]->handle);

    boss->hp = 20;
    EXPECT_EQ(drawnBy(*boss)[1].args[2], 1.0) << "one step per 20 hit points";
    boss->hp = 0;
    calls = drawnBy(*boss);
    ASSERT_EQ(calls.size(), 1u) << "no gauge at 0 hit points";
    EXPECT_EQ(calls[0].handle, images.boss[0]->handle);
}

} // namespace
