/*
 * Drives a cut-in through a boss's intro without a real screen and checks when it starts, how long
 * it shows, what it draws and how its parts move. A test sets the boss's state and timer by hand,
 * advances timer and cut-in together, then reads the cut-in's fields or the draw calls recorded
 * from one draw. Recording a draw does not advance the cut-in, so one moment can be recorded
 * several times and compared. The start hangs on the boss being in its intro with the timer at
 * 140, and the number of idle updates before that shifts the first counter value by one. Settings
 * are shared by the whole process, so a test that changes them has to put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "actor/Boss.h"
#include "actor/EnemyManager.h"
#include "danmaku/DanmakuData.h"
#include "danmaku/DanmakuDataList.h"
#include "effect/CutIn.h"
#include "effect/CutInMagicLine.h"
#include "effect/CutInMask.h"
#include "effect/CutInObject.h"
#include "platform/frame/Frame.h"
#include "platform/text/Text.h"
#include "platform/video/DrawRecord.h"
#include "platform/video/Graphics.h"
#include "platform/video/Mask.h"
#include "resource/Font.h"
#include "resource/Image.h"
#include "settings/Settings.h"
#include "support/HeadlessSession.h"

namespace
{

// Initialised with the file's other statics, so the session is in place before the test bodies
// create fonts, images or masks. The pointer itself is not read here.
const auto* const program = testsupport::ProgramSession::install();

using platform::DrawCall;

class CutInTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        boss = std::make_shared<Boss>(640.0f, 200.0f, 0);
        // The manager shares this boss with the fixture, so a state or timer written through boss
        // is what the next update(enemies) sees.
        enemies.boss = boss;
        boss->state = BossState::intro;
        boss->phaseTimer = 0;
    }

    // One play frame of the boss's intro followed by the cut-in's update, as the game scene runs them.
    void frame()
    {
        // The timer moves before the update, so a test that sets it to 139 needs just one frame()
        // to reach the starting update at 140.
        ++boss->phaseTimer;
        cutIn.update(enemies);
    }

    // Runs intro frames up to the one that starts the cut-in.
    void runToStart()
    {
        // From a fresh fixture this makes 139 idle updates and then the starting one, which leaves
        // the counter at 1, not 0. With the timer already at 140 or more it does nothing.
        while (boss->phaseTimer < 140) {
            frame();
        }
    }

    // Returns the calls of a single draw by value, so a later recording cannot change an earlier
    // result. The list is cleared first to drop calls left from a previous recording, and
    // recording stops before the flip so that presenting adds nothing to it.
    std::vector<DrawCall> recordDraw()
    {
        platform::StartDrawRecording();
        platform::ClearRecordedDrawCalls();
        cutIn.draw();
        platform::StopDrawRecording();
        // Presented like a play frame, so that frames do not pile up in the renderer.
        platform::ScreenFlip();
        platform::ClearDrawScreen();
        return platform::RecordedDrawCalls();
    }

    // Returns the nth call of that operation, counting from 0, or null when there are fewer. The
    // pointer leads into calls, so the vector must outlive it.
    static const DrawCall* find(const std::vector<DrawCall>& calls, const std::string& operation, int nth = 0)
    {
        for (const DrawCall& call : calls) {
            // The name is compared first, so nth only counts down on calls of the wanted
            // operation: with nth 1, the first match lowers it to 0 and the second is returned.
            if (call.operation == operation && nth-- == 0) {
                return &call;
            }
        }
        return nullptr;
    }

    EnemyManager enemies;
    std::shared_ptr<Boss> boss;
    CutIn cutIn;
};

// Every play builds a cut-in of its own: one that kept its mask loaded would add a screen-wide mask to
// the session per play.
TEST(CutInLifetime, ACutInReleasesItsMaskWhenItGoesAway)
{
    int handle = -1;
    {
        CutIn cutIn;
        // Copied out because the cut-in is gone after the block; the -1 expected from deleting the
        // handle again shows that it was already released.
        handle = cutIn.maskHandle;
        ASSERT_NE(handle, -1);
    }
    EXPECT_EQ(platform::DeleteMask(handle), -1);
}

TEST_F(CutInTest, IdleCounterAlternatesBetweenMinusOneAndZero)
{
    EXPECT_FALSE(cutIn.active);
    EXPECT_EQ(cutIn.duration, -1);
    EXPECT_EQ(cutIn.counter, -1);
    // Any state but the intro would do: it keeps the cut-in from starting, so these updates
    // exercise the idle counter alone.
    boss->state = BossState::enteringPhase;
    std::vector<int> counters;
    for (int i = 0; i < 5; ++i) {
        cutIn.update(enemies);
        counters.push_back(cutIn.counter);
    }
    EXPECT_EQ(counters, (std::vector<int>{0, -1, 0, -1, 0}));
    EXPECT_FALSE(cutIn.active);
    EXPECT_TRUE(recordDraw().empty());
}

TEST_F(CutInTest, StartsAtIntroFrameOneFortyWithTheChosenPatternsName)
{
    boss->danmakuIndex = 3;
    while (boss->phaseTimer < 139) {
        frame();
        // Checked after each frame from timer 1 to 139, so a start even one frame early fails here
        // and reports the timer it happened at.
        ASSERT_FALSE(cutIn.active) << boss->phaseTimer;
    }
    frame();
    EXPECT_TRUE(cutIn.active);
    EXPECT_EQ(cutIn.duration, 80);
    EXPECT_EQ(cutIn.text, "ハーフサークルバレットTypeE＆O");
    EXPECT_EQ(cutIn.text, DanmakuDataList::getInstance().danmakuList[3]->name);
}

TEST_F(CutInTest, DoesNotStartOutsideTheIntro)
{
    boss->state = BossState::attack;
    // The timer holds the starting value, so the state is the one thing that can hold the cut-in
    // back.
    boss->phaseTimer = 140;
    cutIn.update(enemies);
    EXPECT_FALSE(cutIn.active);
    EXPECT_TRUE(cutIn.text.empty());
}

TEST_F(CutInTest, ShowsForEightyTwoOrEightyOneFramesDependingOnTheIdleCounter)
{
    // The idle counter's value when the start frame comes decides the length.
    struct Case {
        int idleUpdates;
        int firstCounter;
        int framesShown;
    };
    // With no idle update the counter goes from -1 to 0 on the starting frame and shows 0 to 81,
    // 82 frames. One idle update has already raised it to 0, so it starts at 1 and shows 1 to 81,
    // 81 frames. Both ends fit a counter that returns to -1 once it is above the duration, here 81
    // against 80.
    for (const Case c : {Case{0, 0, 82}, Case{1, 1, 81}}) {
        CutIn fresh;
        // The previous case leaves the boss in the attack state, in which the cut-in would not
        // start and the assertion on active would fail.
        boss->state = BossState::intro;
        boss->phaseTimer = 139 - c.idleUpdates;
        while (boss->phaseTimer < 140) {
            ++boss->phaseTimer;
            fresh.update(enemies);
        }
        ASSERT_TRUE(fresh.active);
        EXPECT_EQ(fresh.counter, c.firstCounter);
        int shown = 0;
        // The timer stays at 140 during the loop, so the boss leaves the intro to keep the start
        // condition from holding again.
        boss->state = BossState::attack;
        while (fresh.active) {
            ++shown;
            EXPECT_LE(fresh.counter, 81);
            fresh.update(enemies);
        }
        EXPECT_EQ(shown, c.framesShown) << "idle updates " << c.idleUpdates;
        EXPECT_EQ(fresh.counter, -1);
        EXPECT_EQ(fresh.duration, -1);
        EXPECT_TRUE(fresh.magicCircle->orders.empty());
    }
}

TEST_F(CutInTest, NameGrowsFromOneToOnePointZeroEightOneCentredOnTheScreen)
{
    boss->danmakuIndex = 1;
    // Jumping to 139 skips the idle updates, so the cut-in starts at counter 0. Starting through
    // runToStart() would begin at 1, miss the sample at 0 and leave three scales instead of four.
    boss->phaseTimer = 139;
    frame();
    ASSERT_EQ(cutIn.counter, 0);
    const int font = Font::getInstance().sizeLadder[9];
    const int width =
        platform::GetDrawStringWidthToHandle(cutIn.text, static_cast<int>(cutIn.text.size()), font);
    ASSERT_GT(width, 0);
    int size = 0;
    platform::GetFontStateToHandle(nullptr, &size, nullptr, font);

    boss->state = BossState::attack;
    // Drawn on the first two, a middle and the last frame of the cut-in (masked drawing is slow headless).
    const std::vector<int> sampled{0, 1, 40, 81};
    std::vector<double> scales;
    while (cutIn.active) {
        if (std::find(sampled.begin(), sampled.end(), cutIn.counter) != sampled.end()) {
            const std::vector<DrawCall> calls = recordDraw();
            const DrawCall* name = find(calls, "DrawExtendStringFToHandle");
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(name->text, "サークルバレット");
            EXPECT_EQ(name->handle, font);
            EXPECT_TRUE(name->masked);
            const double scale = name->args[2];
            EXPECT_DOUBLE_EQ(name->args[3], scale);
            // Centred on x 640 within the pixel the integer halving loses; top at 480 less half the size.
            EXPECT_NEAR(name->args[0] + width * scale / 2.0, 640.0, 1.0);
            // The top edge uses the unscaled font size at each sample, so it stays put while the
            // name grows; only the horizontal position follows the scale.
            EXPECT_DOUBLE_EQ(name->args[1], 480 - size / 2);
            scales.push_back(scale);
        }
        cutIn.update(enemies);
    }
    // Guards the indexing below. The scale is 1 plus a thousandth per counter step, so counter 40
    // gives 1.04 and counter 81 gives 1.081.
    ASSERT_EQ(scales.size(), 4u);
    EXPECT_DOUBLE_EQ(scales[0], 1.0);
    EXPECT_DOUBLE_EQ(scales[1], 1.001);
    EXPECT_DOUBLE_EQ(scales[2], 1.04);
    EXPECT_DOUBLE_EQ(scales[3], 1.081);
}

TEST_F(CutInTest, DrawsDarkeningCircleBandAndNameUnderTheMaskThenTheLinesOverIt)
{
    runToStart();
    const std::vector<DrawCall> calls = recordDraw();

    const DrawCall* darken = find(calls, "DrawBox", 0);
    ASSERT_NE(darken, nullptr);
    EXPECT_EQ(std::vector<double>(darken->args.begin(), darken->args.begin() + 4),
              (std::vector<double>{0, 0, 1280, 960}));
    EXPECT_EQ(darken->blendMode, platform::DX_BLENDMODE_ALPHA);
    EXPECT_EQ(darken->blendParam, 204);
    EXPECT_EQ(darken->drawMode, platform::DX_DRAWMODE_BILINEAR);
    EXPECT_TRUE(darken->masked);

    const DrawCall* circle = find(calls, "DrawRotaGraph2F");
    ASSERT_NE(circle, nullptr);
    EXPECT_EQ(circle->handle, Image::getInstance().effectImage->handle);
    // Compares position, the image point placed there and the scale. The angle that follows is
    // left out because it changes as the circle turns.
    EXPECT_EQ(std::vector<double>(circle->args.begin(), circle->args.begin() + 5),
              (std::vector<double>{640, 480, 200, 160, 4.0}));
    EXPECT_EQ(circle->blendMode, platform::DX_BLENDMODE_NOBLEND);
    EXPECT_TRUE(circle->masked);

    const DrawCall* band = find(calls, "DrawBox", 1);
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(std::vector<double>(band->args.begin(), band->args.begin() + 4),
              (std::vector<double>{0, 330, 1280, 630}));
    EXPECT_EQ(band->blendParam, 127);

    // Keeps just the four drawing operations of interest, so other recorded calls cannot upset the
    // comparison of their order.
    std::vector<std::string> order;
    for (const DrawCall& call : calls) {
        if (call.operation == "DrawBox" || call.operation == "DrawRotaGraph2F" ||
            call.operation == "DrawExtendStringFToHandle" || call.operation == "DrawExtendGraph") {
            order.push_back(call.operation);
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"DrawBox", "DrawRotaGraph2F", "DrawBox",
                                               "DrawExtendStringFToHandle", "DrawExtendGraph",
                                               "DrawExtendGraph", "DrawExtendGraph", "DrawExtendGraph"}));
    // Two copies for each of the two lines. They come after the masked part, so they must be
    // recorded as unmasked.
    for (int i = 0; i < 4; ++i) {
        const DrawCall* line = find(calls, "DrawExtendGraph", i);
        EXPECT_FALSE(line->masked) << i;
        EXPECT_EQ(line->handle, Image::getInstance().magicLine->handle);
        EXPECT_EQ(line->drawMode, platform::DX_DRAWMODE_BILINEAR);
    }
}

TEST_F(CutInTest, ReducedFlashingDimsTheCircleAndTheLinesAndNothingElse)
{
    runToStart();
    const std::vector<DrawCall> plain = recordDraw();
    Settings reduced;
    reduced.reducedFlashing = true;
    Settings::makeCurrent(reduced);
    const std::vector<DrawCall> dimmed = recordDraw();
    // Restored before the first assertion that can leave the test, or a failure would carry
    // reduced flashing into later tests.
    Settings::makeCurrent(Settings{});
    ASSERT_EQ(dimmed.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        SCOPED_TRACE(plain[i].operation + " #" + std::to_string(i));
        EXPECT_EQ(dimmed[i].operation, plain[i].operation);
        EXPECT_EQ(dimmed[i].args, plain[i].args);
        // Both recordings show the same moment, so these two operations may differ in blending and
        // nothing else may. The circle normally draws without blending, so its mode has to change
        // as well as its strength.
        const bool dims = plain[i].operation == "DrawRotaGraph2F" || plain[i].operation == "DrawExtendGraph";
        EXPECT_EQ(dimmed[i].blendMode, dims ? platform::DX_BLENDMODE_ALPHA : plain[i].blendMode);
        EXPECT_EQ(dimmed[i].blendParam, dims ? 128 : plain[i].blendParam);
    }
}

TEST_F(CutInTest, UpperStripAtFrameCountMinusOneSitsOnePixelLeftOfItsX)
{
    runToStart();
    cutIn.upperLine->x = 0.0f;
    cutIn.upperLine->y = 455.0f;
    // A negative count is expected to shift by -1 instead of wrapping to 1279, so the copies begin
    // at -1 and -1281.
    cutIn.upperLine->frameCount = -1;
    const std::vector<DrawCall> calls = recordDraw();
    const DrawCall* first = find(calls, "DrawExtendGraph", 0);
    const DrawCall* second = find(calls, "DrawExtendGraph", 1);
    // Checking the second copy is enough for both, since find() can only reach it after passing
    // the first.
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(std::vector<double>(first->args.begin(), first->args.begin() + 4),
              (std::vector<double>{-1, 455, 1279, 505}));
    EXPECT_EQ(std::vector<double>(second->args.begin(), second->args.begin() + 4),
              (std::vector<double>{-1281, 455, -1, 505}));
}

TEST_F(CutInTest, LinesScrollInOppositeDirectionsAndWrapEvery1280Frames)
{
    runToStart();
    struct Case {
        int frameCount;
        int upperLeft;
        int lowerLeft;
    };
    // The shift is the count modulo 1280, added for the upper line and subtracted for the lower:
    // 1283 gives 3 and -3. The second copy trails 1280 pixels behind the movement, so at 1279 the
    // upper pair spans -1 to 2559 and still fills the width.
    for (const Case c :
         {Case{0, 0, 0}, Case{5, 5, -5}, Case{1279, 1279, -1279}, Case{1280, 0, 0}, Case{1283, 3, -3}}) {
        cutIn.upperLine->frameCount = c.frameCount;
        cutIn.lowerLine->frameCount = c.frameCount;
        cutIn.lowerLine->y = 580.0f;
        const std::vector<DrawCall> calls = recordDraw();
        EXPECT_EQ(find(calls, "DrawExtendGraph", 0)->args[0], c.upperLeft) << c.frameCount;
        EXPECT_EQ(find(calls, "DrawExtendGraph", 1)->args[0], c.upperLeft - 1280) << c.frameCount;
        const DrawCall* lower = find(calls, "DrawExtendGraph", 2);
        EXPECT_EQ(std::vector<double>(lower->args.begin(), lower->args.begin() + 4),
                  (std::vector<double>{double(c.lowerLeft), 580, double(c.lowerLeft + 1280), 630}));
        EXPECT_EQ(find(calls, "DrawExtendGraph", 3)->args[0], c.lowerLeft + 1280) << c.frameCount;
    }
}

TEST_F(CutInTest, LinesAndMasksWaitElevenUpdatesThenPartInTwenty)
{
    runToStart();
    // The starting frame was the first update, so these ten bring the total to eleven.
    for (int i = 1; i < 11; ++i) {
        frame();
    }
    EXPECT_FLOAT_EQ(cutIn.upperLine->y, 455.0f);
    EXPECT_FLOAT_EQ(cutIn.lowerMask->y, 480.0f);
    // In these twenty updates the upper line travels 125 pixels, from 455 to 330, and the lower
    // mask 100, from 480 to 580. The lines, 50 pixels high, end on the edges of the band drawn
    // from 330 to 630.
    for (int i = 0; i < 20; ++i) {
        frame();
    }
    EXPECT_NEAR(cutIn.upperLine->y, 330.0f, 1.0f);
    EXPECT_NEAR(cutIn.lowerLine->y, 580.0f, 1.0f);
    EXPECT_NEAR(cutIn.upperMask->y, -100.0f, 1.0f);
    EXPECT_NEAR(cutIn.lowerMask->y, 580.0f, 1.0f);
    EXPECT_TRUE(cutIn.upperLine->orders.empty());
    EXPECT_TRUE(cutIn.lowerMask->orders.empty());
    // The circle keeps turning through the cut-in.
    EXPECT_GT(cutIn.magicCircle->drawAngle, 0.0);
}

TEST_F(CutInTest, LineScrollCarriesOverFromOneCutInToTheNext)
{
    runToStart();
    const int before = cutIn.upperLine->frameCount;
    boss->state = BossState::attack;
    // The cut-in started at counter 1 and ends after 81 of these updates; the other 119 are idle,
    // yet the scroll count still grows by one in each.
    for (int i = 0; i < 200; ++i) {
        cutIn.update(enemies);
    }
    EXPECT_EQ(cutIn.upperLine->frameCount, before + 200);
    boss->state = BossState::intro;
    boss->phaseTimer = 139;
    frame();
    EXPECT_TRUE(cutIn.active);
    // The starting frame adds one like any other update; a count reset at the start would fail
    // here.
    EXPECT_EQ(cutIn.upperLine->frameCount, before + 201);
}

} // namespace
