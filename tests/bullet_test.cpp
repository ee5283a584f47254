// Bullets: firing, flight, death off screen, the pools and the player's volleys, and drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "actor/Player.h"
#include "bullet/Bullet.h"
#include "danmaku/BulletManager.h"
#include "danmaku/Shot.h"
#include "object/CellList.h"
#include "object/ObjectOrder.h"
#include "platform/audio/AudioMonitor.h"
#include "platform/audio/Sound.h"
#include "platform/frame/Frame.h"
#include "platform/video/DrawRecord.h"
#include "platform/video/Graphics.h"
#include "resource/ImageBullet.h"
#include "resource/Sound.h"
#include "support/AudioFixtures.h"
#include "support/HeadlessSession.h"
#include "support/PngFixtures.h"

namespace
{

// Sets up the program-wide session during start-up, because these tests use plain TEST without a
// fixture that could own one.
const auto* const program = testsupport::ProgramSession::install();

// Each flip is one frame, which also moves the sound playback on and mixes that frame's samples.
void advanceFrames(int frames)
{
    for (int i = 0; i < frames; ++i)
        platform::ScreenFlip();
}

// Fills the fields with leftover values before firing, as a reused pool slot would have. Blend and
// indestructibility must be reset, while the scale and the orders must survive.
TEST(BulletSet, FiringTakesTheSheetAndLeavesOrdersAndScaleAlone)
{
    auto bullet = std::make_shared<Bullet>();
    EXPECT_FALSE(bullet->alive);
    bullet->exRate = 1.5;
    bullet->orders.push_back(std::make_shared<ObjectOrder>());
    bullet->blendMode = 1;
    bullet->blendParam = 40;
    bullet->indestructible = true;

    // The arguments are sheet, colour, tag, band, angle, x, y and speed.
    bullet->set(9, 5, 42, 3, 0.125, 300.75f, 200.5f, 2.5f);
    EXPECT_EQ(bullet->width, 30);
    EXPECT_EQ(bullet->height, 57);
    EXPECT_EQ(bullet->x, 300.75f);
    EXPECT_EQ(bullet->y, 200.5f);
    EXPECT_EQ(bullet->angle, 0.125);
    // Angles are fractions of a turn, and the picture is drawn a quarter turn ahead of the flight:
    // 0.125 + 0.25.
    EXPECT_EQ(bullet->drawAngle, 0.375);
    EXPECT_EQ(bullet->speed, 2.5f);
    EXPECT_EQ(bullet->blendMode, 0);
    EXPECT_EQ(bullet->blendParam, 255);
    EXPECT_TRUE(bullet->alive);
    EXPECT_FALSE(bullet->indestructible);
    EXPECT_EQ(bullet->frameCount, -1);
    EXPECT_EQ(bullet->sheet, 9);
    EXPECT_EQ(bullet->colour, 5);
    EXPECT_EQ(bullet->tag, 42);
    EXPECT_EQ(bullet->band, 3);
    EXPECT_EQ(bullet->image, ImageBullet::getInstance().sheets[9]);
    EXPECT_EQ(bullet->radius, ImageBullet::getInstance().sheets[9]->size->radius);
    ASSERT_NE(bullet->cell, nullptr);
    // Firing makes a cell but doesn't enter it in a grid; the first update does that, so a bullet
    // can't be found by a search before then.
    EXPECT_FALSE(bullet->cell->isLinked());
    EXPECT_EQ(bullet->exRate, 1.5);
    EXPECT_EQ(bullet->orders.size(), 1u);
}

// Angle 0.25 points straight down because y grows downwards, so one update at speed 3 takes y from
// 100 to 103. Angle 0.125 then splits the 3 pixels evenly, about 2.12 on each axis.
TEST(BulletFlight, MovesAlongItsAngleAndEntersTheGrid)
{
    CellList grid;
    auto bullet = std::make_shared<Bullet>();
    bullet->set(0, 0, 0, -1, 0.25, 100.0f, 100.0f, 3.0f);
    EXPECT_TRUE(bullet->update(grid));
    // A tolerance is needed because the cosine of a quarter turn isn't exactly 0 in floating
    // point.
    EXPECT_NEAR(bullet->x, 100.0f, 1e-4f);
    EXPECT_EQ(bullet->y, 103.0f);
    EXPECT_EQ(bullet->frameCount, 0);
    EXPECT_TRUE(bullet->cell->isLinked());
    // Bullet has its own y that hides the integer one in Mover; the cast reaches the latter, which
    // the collision code works with.
    EXPECT_EQ(static_cast<Mover&>(*bullet).y, 103);

    bullet->angle = 0.125;
    bullet->update(grid);
    EXPECT_NEAR(bullet->x, 100.0f + 3.0f * std::sqrt(0.5f), 1e-4f);
    EXPECT_NEAR(bullet->y, 103.0f + 3.0f * std::sqrt(0.5f), 1e-4f);
}

// Repeats the flight outside the bullet with the same roundings and demands equality to the last
// bit after 100 steps. Changing the type of an intermediate value or the order of the operations
// in update() can break it.
TEST(BulletFlight, AHundredUpdatesFollowSinglePrecisionArithmeticExactly)
{
    struct Case {
        double angle;
        float speed;
    };
    // Kept in double precision, these flights drift 1e-3 pixels or more from the single-precision ones.
    const Case cases[] = {{0.1234, 3.7f}, {0.9, 5.0f}, {-0.3, 2.9f}, {0.625, 1.3f}};
    for (const Case& c : cases) {
        CellList grid;
        auto bullet = std::make_shared<Bullet>();
        bullet->set(0, 0, 0, -1, c.angle, 640.3f, 480.6f, c.speed);
        float x = 640.3f;
        float y = 480.6f;
        // The angle is scaled in double and narrowed to float before the sine and cosine, which
        // are themselves computed in double and narrowed; each narrowing affects the final
        // position.
        const float theta = static_cast<float>(c.angle * static_cast<double>(6.2831855f));
        const float cosine = static_cast<float>(std::cos(static_cast<double>(theta)));
        const float sine = static_cast<float>(std::sin(static_cast<double>(theta)));
        for (int update = 0; update < 100; ++update) {
            x = x + cosine * c.speed;
            y = y + sine * c.speed;
            ASSERT_TRUE(bullet->update(grid));
        }
        EXPECT_EQ(bullet->x, x) << "angle " << c.angle;
        EXPECT_EQ(bullet->y, y) << "angle " << c.angle;
    }
}

// Speed 0 holds each bullet in place, so the starting position alone decides. A bullet dies once
// it is further outside than half its image: 8 pixels for a 16-pixel sheet, giving limits of -8
// and 1280 + 8. The exact limit still lives.
TEST(BulletFlight, OffScreenDeathWaitsForSixtyFramesAndHalfTheImage)
{
    struct Case {
        const char* what;
        int sheet;
        float x;
        float y;
        bool diesOnUpdate61;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"left margin of a 16-pixel bullet", 0, -8.0f, 100.0f, false},
        {"past the left margin", 0, -8.01f, 100.0f, true},
        {"right margin", 0, 1288.0f, 100.0f, false},
        {"past the right margin", 0, 1288.01f, 100.0f, true},
        {"top margin of a 31-pixel-high bullet (half is 15)", 3, 100.0f, -15.0f, false},
        {"past the top margin", 3, 100.0f, -15.01f, true},
        {"bottom margin", 3, 100.0f, 975.0f, false},
        {"past the bottom margin", 3, 100.0f, 975.01f, true},
        {"a position that is not a number", 0, nan, 100.0f, false},
    };
    for (const Case& c : cases) {
        CellList grid;
        auto bullet = std::make_shared<Bullet>();
        bullet->set(c.sheet, 0, 0, -1, 0.0, c.x, c.y, 0.0f);
        // The first 60 updates must succeed wherever the bullet is, which lets bullets enter from
        // outside; the 61st is the first that may end it.
        for (int update = 1; update <= 60; ++update)
            ASSERT_TRUE(bullet->update(grid)) << c.what << ", update " << update;
        EXPECT_EQ(bullet->update(grid), !c.diesOnUpdate61) << c.what;
        EXPECT_EQ(bullet->alive, !c.diesOnUpdate61) << c.what;
    }
}

TEST(BulletFlight, ABulletFiredOffScreenLivesSixtyUpdates)
{
    CellList grid;
    auto bullet = std::make_shared<Bullet>();
    bullet->set(0, 0, 0, -1, 0.5, -100.0f, 100.0f, 1.0f);
    for (int update = 1; update <= 60; ++update)
        ASSERT_TRUE(bullet->update(grid)) << update;
    // The counter starts at -1 and the first update makes it 0, so 60 updates leave 59.
    EXPECT_EQ(bullet->frameCount, 59);
    EXPECT_FALSE(bullet->update(grid));
    EXPECT_FALSE(bullet->alive);
    // Dying also drops the cell and puts the counter back to -1, ready for the next firing.
    EXPECT_EQ(bullet->cell, nullptr);
    EXPECT_EQ(bullet->frameCount, -1);
}

// Clearing the flag merely marks the bullet. The update that follows does the clean-up: position,
// orders and cell go, and the grid must hold no link to it afterwards.
TEST(BulletFlight, AKilledBulletIsClearedOnItsNextUpdate)
{
    CellList grid;
    auto bullet = std::make_shared<Bullet>();
    bullet->set(0, 0, 0, -1, 0.0, 300.0f, 300.0f, 1.0f);
    bullet->update(grid);
    bullet->orders.push_back(std::make_shared<ObjectOrder>());
    bullet->orders.back()->setJudgeAfterTime(100);
    bullet->orders.back()->setOrderErase(0);
    bullet->alive = false;

    EXPECT_FALSE(bullet->update(grid));
    EXPECT_EQ(bullet->x, 0.0f);
    EXPECT_TRUE(bullet->orders.empty());
    EXPECT_EQ(bullet->cell, nullptr);
    // Looks at each list head, since a node left behind could sit in whichever cell the bullet
    // last entered.
    for (int i = 0; i < CellList::kCellCount; ++i)
        ASSERT_FALSE(grid.head(i).isLinked());
    // Updating a bullet that is already cleared has to be harmless and return false again.
    EXPECT_FALSE(bullet->update(grid));
}

TEST(ShotPool, FiringTakesTheFirstFreeSlotAndResetFreesEverything)
{
    CellList grid;
    Shot shot;
    ASSERT_EQ(shot.bullets.size(), 2000u);
    EXPECT_EQ(shot.threshold, (std::array<int, 5>{-1, -1, -1, -1, -1}));
    EXPECT_EQ(shot.hitCount, (std::array<int, 5>{-1, -1, -1, -1, -1}));
    EXPECT_EQ(shot.count, 0);

    // The update after each shot links its cell into the grid, so that reset() below has links to
    // remove.
    for (int i = 0; i < 3; ++i)
        shot.fire(0.0, 100.0f, 100.0f, 1.0f, 0, 0, i, -1)->update(grid);
    shot.bullets[1]->die();
    // Slots 0 to 2 were taken and slot 1 freed; the search starts from the front, so it returns
    // slot 1 rather than the unused slot 3.
    EXPECT_EQ(shot.fire(0.0, 100.0f, 100.0f, 1.0f, 0, 0, 7, -1), shot.bullets[1].get());

    // Moves the counters off their starting values, otherwise the checks after reset() would pass
    // without it doing anything.
    shot.threshold.fill(4);
    shot.hitCount.fill(2);
    shot.count = 17;
    shot.reset();
    for (const auto& bullet : shot.bullets) {
        ASSERT_FALSE(bullet->alive);
        ASSERT_EQ(bullet->cell, nullptr);
    }
    for (int i = 0; i < CellList::kCellCount; ++i)
        ASSERT_FALSE(grid.head(i).isLinked());
    EXPECT_EQ(shot.threshold, (std::array<int, 5>{-1, -1, -1, -1, -1}));
    EXPECT_EQ(shot.hitCount, (std::array<int, 5>{-1, -1, -1, -1, -1}));
    EXPECT_EQ(shot.count, 0);
}

// Brings every effect of the registry to silence, its fade-out included.
void silenceEffects()
{
    const Sound& sound = Sound::getInstance();
    for (int handle : sound.firingSounds)
        platform::StopSoundMem(handle);
    platform::StopSoundMem(sound.shotSound);
    platform::StopSoundMem(sound.deathSound);
    advanceFrames(2);
}

// Compares mixed samples instead of counting calls: one shot gives a reference frame, and two
// shots in a frame must give identical samples. A second overlapping or restarted play would show
// up in the mix or in the play position.
TEST(BulletSound, ABandsDrumStartsOnceAndIsNotRestartedWhilePlaying)
{
    const int drum = Sound::getInstance().getFiringSound(2);
    ASSERT_NE(drum, -1);
    silenceEffects();
    Shot shot;

    // What one band-2 bullet sounds like in the frame after it is fired.
    shot.fire(0.0, 100.0f, 100.0f, 0.0f, 0, 2, 0, 2);
    advanceFrames(1);
    // Copied, because the buffer shows the latest mixed frame and later frames replace it.
    const std::vector<float> once(platform::LastMixedSamples().begin(), platform::LastMixedSamples().end());
    ASSERT_GT(*std::max_element(once.begin(), once.end()), 0.0f) << "the drum is heard";
    shot.reset();
    silenceEffects();

    // Two in one frame: the second finds the drum playing and leaves it.
    shot.fire(0.0, 100.0f, 100.0f, 0.0f, 0, 2, 0, 2);
    shot.fire(0.0, 120.0f, 100.0f, 0.0f, 0, 2, 0, 2);
    advanceFrames(1);
    EXPECT_TRUE(
        std::vector<float>(platform::LastMixedSamples().begin(), platform::LastMixedSamples().end()) == once)
        << "the drum sounds as for one bullet";

    // A third, some frames later while the drum still sounds: the play runs on from where it was.
    advanceFrames(4);
    ASSERT_EQ(platform::CheckSoundMem(drum), 1);
    // The play is five frames in at this point. A restart would leave it one frame in after the
    // next flip, which is less than this value.
    const long long before = platform::GetCurrentPositionSoundMem(drum);
    shot.fire(0.0, 140.0f, 100.0f, 0.0f, 0, 2, 0, 2);
    advanceFrames(1);
    EXPECT_GT(platform::GetCurrentPositionSoundMem(drum), before);
    shot.reset();
    silenceEffects();
}

struct Position {
    float x;
    float y;
};

// Keeps pool order, so on an empty pool the result is also the order of firing.
std::vector<Position> livePositions(const Shot& shot)
{
    std::vector<Position> positions;
    for (const auto& bullet : shot.bullets) {
        if (bullet->alive)
            positions.push_back({bullet->x, bullet->y});
    }
    return positions;
}

TEST(Volleys, NormalAndFocusedOffsetsAroundThePlayer)
{
    auto player = std::make_shared<Player>();
    struct Case {
        bool focused;
        std::vector<Position> expected;
    };
    // The player starts at (640, 768). Normal shots leave 10 and 30 pixels to each side, 30 and 10
    // above; focused ones 3.3333 and 10 to each side, 15 and 5 above.
    const Case cases[] = {
        {false, {{630.0f, 738.0f}, {650.0f, 738.0f}, {610.0f, 758.0f}, {670.0f, 758.0f}}},
        {true, {{636.6667f, 753.0f}, {643.3333f, 753.0f}, {630.0f, 763.0f}, {650.0f, 763.0f}}},
    };
    for (const Case& c : cases) {
        // A new manager for each case gives an empty pool and a counter of 0, so the volley leaves
        // at once and fills slots 0 to 3.
        BulletManager bullets;
        c.focused ? bullets.shootFocused(*player) : bullets.shoot(*player);
        const auto positions = livePositions(*bullets.playerShot);
        ASSERT_EQ(positions.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i) {
            // Only x gets a tolerance: a third of 10 has no exact float value, whereas the y
            // offsets are whole numbers.
            EXPECT_NEAR(positions[i].x, c.expected[i].x, 0.001f) << c.focused << " " << i;
            EXPECT_EQ(positions[i].y, c.expected[i].y) << c.focused << " " << i;
        }
        for (std::size_t i = 0; i < 4; ++i) {
            const Bullet& bullet = *bullets.playerShot->bullets[i];
            // Three quarters of a turn points straight up, because y grows downwards.
            EXPECT_EQ(bullet.angle, 0.75);
            EXPECT_EQ(bullet.speed, 20.0f);
            EXPECT_EQ(bullet.sheet, 0);
            EXPECT_EQ(bullet.band, -1);
        }
    }
}

// Volleys leave at counter values 0, 3 and 6, four bullets each, so the live count goes 4, 8, 12.
// The bullets are not updated here and therefore stay alive.
TEST(Volleys, LeaveOnEveryThirdFrameOfTheShotsCounter)
{
    auto player = std::make_shared<Player>();
    BulletManager bullets;
    std::vector<std::size_t> liveAfterFrame;
    for (int frame = 0; frame < 7; ++frame) {
        bullets.shoot(*player);
        liveAfterFrame.push_back(livePositions(*bullets.playerShot).size());
        // Advanced by hand, since the volley depends on this counter and the test calls nothing
        // else that moves it on.
        ++bullets.playerShot->count;
    }
    EXPECT_EQ(liveAfterFrame, (std::vector<std::size_t>{4, 4, 4, 8, 8, 8, 12}));
}

TEST(Volleys, AFullPoolFiresNothing)
{
    auto player = std::make_shared<Player>();
    BulletManager bullets;
    Shot& pool = *bullets.playerShot;
    // Position 5 works as a marker: a slot that a volley overwrote would show a different x.
    for (int i = 0; i < Shot::kPoolSize; ++i)
        ASSERT_NE(pool.fire(0.0, 5.0f, 5.0f, 0.0f, 1, 0, 0, -1), nullptr);
    // A full pool returns null, so a caller has to check the pointer before using it.
    EXPECT_EQ(pool.fire(0.0, 5.0f, 5.0f, 0.0f, 1, 0, 0, -1), nullptr);

    bullets.shoot(*player);
    for (const auto& bullet : pool.bullets)
        ASSERT_EQ(bullet->x, 5.0f);

    // One freed slot takes exactly one shot of the next volley.
    pool.bullets[1500]->die();
    // The counter is still 0, so this call fires again. The first of its four shots, at x 630,
    // takes the slot and the other three find none.
    bullets.shoot(*player);
    EXPECT_EQ(pool.bullets[1500]->x, 630.0f);
}

TEST(ShotDraw, LiveBulletsInPoolOrderWithTheirBlendAndBilinearFiltering)
{
    fixtures::TempFolder folder;
    const auto sheetPath = folder / "sheet.png";
    // Eight tiles of 16 by 16 pixels in one row, so colours 0 to 7 each have a handle of their own
    // to compare.
    ASSERT_TRUE(testsupport::writePng(sheetPath.string(), 8 * 16, 16, [](int, int) { return 0xFFFFFFFFu; }));
    const auto sheet = std::make_shared<ImageBulletElementEx>(sheetPath.string(), Size(16, 16));

    Shot shot;
    Bullet* first = shot.fire(0.0, 100.0f, 110.0f, 0.0f, 0, 2, 0, -1);
    Bullet* second = shot.fire(0.125, 300.0f, 310.0f, 0.0f, 0, 7, 0, -1);
    Bullet* killed = shot.fire(0.0, 500.0f, 510.0f, 0.0f, 0, 0, 0, -1);
    // Replaces the picture after firing, because fire() assigns the registry's sheet.
    for (Bullet* bullet : {first, second, killed})
        bullet->image = sheet;
    // Also set after firing, which would have reset the blend to its defaults.
    second->blendMode = platform::DX_BLENDMODE_ADD;
    second->blendParam = 90;
    // Without an update the bullet still sits in its slot with its position and picture, so
    // skipping it depends on draw() checking the flag.
    killed->alive = false;

    platform::StartDrawRecording();
    platform::ClearRecordedDrawCalls();
    shot.draw();
    platform::StopDrawRecording();
    const auto calls = platform::RecordedDrawCalls();

    ASSERT_EQ(calls.size(), 2u);
    for (const auto& call : calls) {
        EXPECT_EQ(call.operation, "DrawRotaGraphF");
        EXPECT_EQ(call.drawMode, platform::DX_DRAWMODE_BILINEAR);
        ASSERT_GE(call.args.size(), 4u);
        EXPECT_EQ(call.args[2], 1.0);
    }
    EXPECT_EQ(calls[0].args[0], 100.0);
    EXPECT_EQ(calls[0].args[1], 110.0);
    // The drawn angle is the draw angle in turns times the single-precision value of two pi. A
    // flight angle of 0 gives 0.25 here, and 0.125 gives 0.375 for the second bullet.
    EXPECT_EQ(calls[0].args[3], 0.25 * static_cast<double>(6.2831855f));
    EXPECT_EQ(calls[0].handle, sheet->handles[2]);
    EXPECT_EQ(calls[0].blendMode, platform::DX_BLENDMODE_NOBLEND);
    EXPECT_EQ(calls[1].args[3], 0.375 * static_cast<double>(6.2831855f));
    EXPECT_EQ(calls[1].handle, sheet->handles[7]);
    EXPECT_EQ(calls[1].blendMode, platform::DX_BLENDMODE_ADD);
    EXPECT_EQ(calls[1].blendParam, 90);

    // Drawing leaves no blending and nearest filtering behind.
    platform::StartDrawRecording();
    platform::ClearRecordedDrawCalls();
    // A plain draw records whatever blend and filter are currently set, which reveals the state
    // that shot.draw() left for the code after it.
    platform::DrawRotaGraphF(0.0f, 0.0f, 1.0, 0.0, sheet->handles[0], true);
    platform::StopDrawRecording();
    ASSERT_EQ(platform::RecordedDrawCalls().size(), 1u);
    EXPECT_EQ(platform::RecordedDrawCalls()[0].blendMode, platform::DX_BLENDMODE_NOBLEND);
    EXPECT_EQ(platform::RecordedDrawCalls()[0].drawMode, platform::DX_DRAWMODE_NEAREST);
}

} // namespace
