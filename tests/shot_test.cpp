// The boss's Shot: the pool, the adaptive band thresholds, drawing, and the danmaku step that drives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "actor/Boss.h"
#include "actor/EnemyManager.h"
#include "actor/Player.h"
#include "analysis/Band.h"
#include "analysis/SoundWave.h"
#include "bullet/Bullet.h"
#include "danmaku/BulletManager.h"
#include "danmaku/DanmakuDataList.h"
#include "danmaku/Shot.h"
#include "library/BandFirings.h"
#include "platform/audio/AudioBuffer.h"
#include "platform/audio/Sound.h"
#include "platform/video/DrawRecord.h"
#include "platform/video/Graphics.h"
#include "play/Collision.h"
#include "resource/PadState.h"
#include "support/EnergySong.h"
#include "support/HeadlessSession.h"
#include "support/PlayFolder.h"

namespace
{

// Drives a bare Shot and SoundWave by hand, without a boss, a player or a pattern, so that a test
// sets the spectrum, picks the bands that fire and reads the shot's state between steps.
class ShotTest : public ::testing::Test
{
  protected:
    // Runs once before the first test of a suite. The derived fixture inherits it, so its suite
    // enters the play folder as well.
    static void SetUpTestSuite() { enterPlayFolder(FixtureSong::undecodable); }

    // A danmaku step without a pattern: one bullet of each listed band is fired, every bullet moves,
    // the thresholds adapt and the step is counted; then the song analysis runs on `spectrum`.
    void step(std::initializer_list<int> firingBands = {})
    {
        // A band listed twice fires two bullets in the same step, and -1 fires a bullet that
        // belongs to no band.
        for (int j : firingBands)
            shot.fire(0.25, 640.0f, 100.0f, 1.0f, 0, 0, 0, j);
        for (const auto& bullet : shot.bullets)
            bullet->update(grid);
        // The thresholds adapt before this step's spectrum is analysed, so they see the analysis
        // of the previous step. A change in the spectrum therefore reaches them one step later.
        shot.updateThresholds(*soundWave);
        ++shot.count;
        wave().analyseSpectrum();
    }

    SoundWave& wave() { return *soundWave; }

    // Declared first, so the session exists before the other members are constructed and outlives
    // them.
    testsupport::HeadlessSession session;
    // Bullets of the shot hold nodes in this grid once they are updated. It is declared before the
    // shot so that it is destroyed after it.
    CellList grid;
    std::shared_ptr<SoundWave> soundWave = std::make_shared<SoundWave>();
    Shot shot;
};

TEST_F(ShotTest, AThresholdWaitsWhileItsBandTracksThenBecomesTheLongestCapturedRise)
{
    // Band 0 has one bin that rises for four analysed frames and then falls; the other bands are silent.
    constexpr int bin = 100;
    // Writes one bin only; the value stays in the spectrum until it is overwritten, so each step
    // analyses the last value written.
    const auto risingBin = [this](float value) { wave().spectrum[bin] = value; };

    // The value is analysed at the end of the step, after the thresholds were updated. The -2
    // below is thus the unbuilt -1 lowered by one, because count 0 ends a window.
    risingBin(1.0f);
    step();
    EXPECT_EQ(shot.threshold, (std::array<int, 5>{-2, -2, -2, -2, -2}))
        << "every band is still capturing on the first step, which also ends a window";
    for (float value : {2.0f, 3.0f, 4.0f}) {
        risingBin(value);
        step();
        EXPECT_EQ(shot.threshold[0], -1) << "not ready while the band tracks";
    }
    // The drop ends the run of four rises 1, 2, 3, 4. This step's threshold update still precedes
    // the analysis that notices it, so the threshold stays at -1 for one more step.
    risingBin(0.0f);
    step();
    ASSERT_EQ(shot.threshold[0], -1) << "the capture ends in the analysis after this step";
    ASSERT_EQ(wave().tracking[bin], 0);
    // Cleared so that the flags checked below can only come from the next threshold update. That
    // update is called directly rather than through step(), so the flags are read before another
    // analysis runs.
    std::fill(wave().restartRequest.begin(), wave().restartRequest.end(), 0);
    shot.updateThresholds(*soundWave);
    ++shot.count;
    EXPECT_EQ(shot.threshold[0], 4) << "the run's full length";
    EXPECT_TRUE(std::all_of(wave().restartRequest.begin(), wave().restartRequest.begin() + band::kWidth,
                            [](auto flag) { return flag == 1; }))
        << "fresh captures for the whole band";
    EXPECT_EQ(wave().restartRequest[band::kWidth], 1) << "band 1 is rebuilt too, from silence";
    for (int j = 1; j < band::kCount; ++j)
        EXPECT_EQ(shot.threshold[j], 0) << "a silent band rebuilds to 0";

    // The band now fires when the bin has risen for exactly four frames again.
    const DanmakuDataList& list = DanmakuDataList::getInstance();
    // Completes the step begun by hand above, with the bin still at 0, so the next rise starts a
    // new run.
    wave().analyseSpectrum();
    std::vector<bool> triggered;
    for (float value : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}) {
        risingBin(value);
        step();
        // Asked after the step, so the query sees the value just analysed. The run lengths are 1,
        // 2, 3, 4, 5 against a threshold of 4: only the fourth matches, and a longer run does not
        // trigger again.
        triggered.push_back(list.checkBand(0, shot, *soundWave));
        for (int j = 1; j < band::kCount; ++j)
            ASSERT_FALSE(list.checkBand(j, shot, *soundWave)) << "a silent band never fires";
    }
    EXPECT_EQ(triggered, (std::vector<bool>{false, false, false, true, false}));
}

TEST_F(ShotTest, FirstStepOfAPhaseLowersAFreshlyBuiltThreshold)
{
    // With no bin tracking, every band can be built on the very first step. Count 0 also ends a
    // window, so each new threshold drops by one at once: band 2 goes from its peak of 4 to 3, and
    // the silent bands go from 0 to -1.
    std::fill(wave().tracking.begin(), wave().tracking.end(), 0);
    wave().peakRise[band::firstBin(2) + 7] = 4;
    step();
    EXPECT_EQ(shot.threshold[2], 3);
    EXPECT_EQ(shot.threshold[0], -1);
}

TEST_F(ShotTest, EveryThirtyStepsABandGetsHarderIfItFiredAndEasierIfNotAndFourFiringsEscalate)
{
    // Thresholds that are already built keep the capture out of this test, leaving only the firing
    // counts to move them.
    shot.threshold = {10, 10, 10, 10, 10};
    shot.hitCount = {0, 0, 0, 0, 0};
    // Starting at 1 skips the window that ends at count 0. The loop variable then equals
    // shot.count before each step, and the window ends in the step after the loop, at count 30.
    shot.count = 1;
    for (int count = 1; count < 30; ++count) {
        switch (count) {
        case 5:
            // Band 0 fires on this step alone, which is enough to raise it from 10 to 11 when the
            // window ends. The bullet without a band must not count for any band.
            step({0, 1, 2, -1});
            break;
        case 6:
        case 7:
            // Band 1 fires twice per step here but counts once. Counted per bullet it would reach
            // four firings by step 6 and escalate too early; counted per step it has three after
            // step 7.
            step({1, 2, 1});
            break;
        case 8:
            step({1});
            EXPECT_EQ(shot.threshold[1], 15) << "escalated on its fourth firing step";
            EXPECT_EQ(shot.hitCount[1], 0);
            break;
        default:
            step();
        }
    }
    EXPECT_EQ(shot.threshold, (std::array<int, 5>{10, 15, 10, 10, 10}));
    step();
    EXPECT_EQ(shot.threshold, (std::array<int, 5>{11, 14, 11, 9, 9}))
        << "band 2 fired on three steps: +1; band 1's count was spent by the escalation: -1";
    EXPECT_EQ(shot.hitCount, (std::array<int, 5>{0, 0, 0, 0, 0}));
}

// A song's band timeline is what the play's own danmaku step does frame by frame on it: the step runs
// before the frame's analysis (the first one on no analysis at all), checks each band through the
// patterns' query, fires where a band triggers, and the shot adapts its thresholds.
TEST_F(ShotTest, BandFiringsOfASongAreThePlaysOwnStepsFrameByFrame)
{
    const std::string song = energySongFile().string();
    const int soft = platform::LoadSoftSound(song);
    ASSERT_NE(soft, -1);
    const auto samples = platform::decodeAudioFile(song);
    ASSERT_TRUE(samples);
    const DanmakuDataList& list = DanmakuDataList::getInstance();
    // One step as the play runs it, returning the bands that fired. Every band is queried before
    // the thresholds adapt, so a firing is judged by the threshold left from the previous step.
    const auto playStep = [&] {
        std::array<bool, band::kCount> fired{};
        for (int j = 0; j < band::kCount; ++j) {
            fired[static_cast<std::size_t>(j)] = list.checkBand(j, shot, *soundWave);
            if (fired[static_cast<std::size_t>(j)]) {
                // A full pool would return null and lose the firing from the shot's count, so each
                // shot must find a slot.
                EXPECT_NE(shot.fire(0.25, 640.0f, 100.0f, 1.0f, 0, 0, 0, j), nullptr);
            }
        }
        for (const auto& bullet : shot.bullets)
            bullet->update(grid);
        shot.updateThresholds(*soundWave);
        ++shot.count;
        // Only the step's firings count; gone bullets keep the pool free for the next steps.
        for (const auto& bullet : shot.bullets)
            bullet->die();
        return fired;
    };

    BandFirings firings(*samples);
    const std::int64_t frames = BandFirings::frameCount(*samples);
    // At 60 frames a second and 44100 samples a second a frame covers 735 samples, and a partial
    // last frame counts as a whole one: 735 samples give 1 frame, 736 give 2.
    ASSERT_EQ(frames, (samples->frames() * 60 + 44099) / 44100);
    BandTimeline expected;
    for (auto& counts : expected)
        counts.assign(BandFirings::kSteps, 0);
    // The step that precedes any analysis. Its result is dropped, but it must run because it
    // advances the shot's count and thresholds before frame 0.
    playStep();
    for (std::int64_t frame = 0; frame < frames; ++frame) {
        ASSERT_EQ(platform::GetFFTVibrationSoftSound(soft, -1, frame * 735, SoundWave::kBinCount,
                                                     wave().spectrum.data(), SoundWave::kBinCount),
                  0);
        wave().analyseSpectrum();
        const std::array<bool, band::kCount> played = playStep();
        ASSERT_EQ(firings.analyseNextFrame(), played) << "frame " << frame;
        // Multiplying before dividing spreads the frames evenly over the timeline: frame 0 falls
        // in step 0, and the last frame stays below kSteps.
        const auto step = static_cast<std::size_t>(frame * BandFirings::kSteps / frames);
        for (std::size_t j = 0; j < played.size(); ++j)
            expected[j][step] += played[j] ? 1 : 0;
    }
    platform::DeleteSoftSound(soft);

    EXPECT_EQ(BandFirings::of(*samples), expected);
    // Every band fires on the song's six swells (in one step of the timeline or more for each), and nothing
    // in its first half second of silence.
    for (const auto& counts : expected) {
        EXPECT_GE(std::count_if(counts.begin(), counts.end(), [](std::uint16_t n) { return n > 0; }), 6);
        EXPECT_EQ(counts[0], 0);
    }
}

TEST_F(ShotTest, FiresIntoTheFirstFreeSlotAndNothingWhenFull)
{
    Bullet* first = shot.fire(0.0, 1.0f, 2.0f, 3.0f, 0, 1, 2, -1);
    Bullet* second = shot.fire(0.0, 1.0f, 2.0f, 3.0f, 0, 1, 2, -1);
    ASSERT_EQ(first, shot.bullets[0].get());
    ASSERT_EQ(second, shot.bullets[1].get());
    first->alive = false;
    EXPECT_EQ(shot.fire(0.5, 4.0f, 5.0f, 6.0f, 10, 3, 4, 2), first) << "freed low slots are reused first";
    EXPECT_EQ(first->sheet, 10);
    // Fires until the pool refuses, so the test does not depend on the pool's size.
    while (shot.fire(0.0, 0.0f, 0.0f, 0.0f, 0, 0, 0, -1) != nullptr) {
    }
    EXPECT_TRUE(
        std::all_of(shot.bullets.begin(), shot.bullets.end(), [](const auto& b) { return b->alive; }));
}

TEST_F(ShotTest, ResetFreesEveryBulletAndRestartsTheAnalysisState)
{
    Bullet* bullet = shot.fire(0.0, 640.0f, 480.0f, 1.0f, 0, 0, 0, 0);
    // The update enters the bullet into the grid, which gives reset() a node to remove.
    bullet->update(grid);
    ASSERT_TRUE(bullet->cell);
    shot.threshold = {3, 3, 3, 3, 3};
    shot.hitCount = {1, 1, 1, 1, 1};
    shot.count = 77;
    shot.reset();
    EXPECT_FALSE(bullet->alive);
    EXPECT_FALSE(bullet->cell) << "its grid node is gone";
    EXPECT_EQ(shot.threshold, (std::array<int, 5>{-1, -1, -1, -1, -1}));
    EXPECT_EQ(shot.hitCount, (std::array<int, 5>{-1, -1, -1, -1, -1}));
    EXPECT_EQ(shot.count, 0);
}

TEST_F(ShotTest, DrawsLiveBulletsWithBilinearFilteringInTheirOwnBlendMode)
{
    shot.fire(0.0, 10.0f, 20.0f, 1.0f, 0, 3, 0, -1);
    Bullet* glowing = shot.fire(0.25, 30.0f, 40.0f, 1.0f, 0, 2, 0, -1);
    glowing->blendMode = platform::DX_BLENDMODE_ADD;
    // A dead bullet between live ones and the end of the recording must leave no draw call, hence
    // three calls in all, including the box.
    shot.fire(0.0, 50.0f, 60.0f, 1.0f, 0, 0, 0, -1)->alive = false;
    platform::StartDrawRecording();
    shot.draw();
    // A plain draw after the shot's own, recorded only to show which draw and blend modes are left
    // behind.
    platform::DrawBox(0, 0, 1, 1, 0, true);
    platform::StopDrawRecording();
    const std::vector<platform::DrawCall> calls = platform::RecordedDrawCalls();
    platform::ClearRecordedDrawCalls();
    ASSERT_EQ(calls.size(), 3u);
    // The bullet was fired at angle 0.0 yet is drawn a quarter turn on, at 0.25 of a full turn in
    // radians. The long constant is two pi rounded to single precision, so the comparison is
    // exact.
    EXPECT_EQ(calls[0].args, (std::vector<double>{10, 20, 1.0, 0.25 * 6.2831854820251465, 1, 0}));
    EXPECT_EQ(calls[0].drawMode, platform::DX_DRAWMODE_BILINEAR);
    EXPECT_EQ(calls[0].blendMode, platform::DX_BLENDMODE_NOBLEND);
    EXPECT_EQ(calls[1].blendMode, platform::DX_BLENDMODE_ADD);
    EXPECT_EQ(calls[1].blendParam, 255);
    EXPECT_EQ(calls[2].drawMode, platform::DX_DRAWMODE_NEAREST) << "nearest filtering is restored";
    EXPECT_EQ(calls[2].blendMode, platform::DX_BLENDMODE_NOBLEND);
}

// The danmaku step of the bullet manager against a real boss and player.
class DanmakuStepTest : public ShotTest
{
  protected:
    void SetUp() override
    {
        enemy->boss = std::make_shared<Boss>(640.0f, 200.0f, 0);
        Boss& boss = *enemy->boss;
        boss.state = BossState::attack;
        boss.danmakuIndex = 0;
        boss.hp = 2000;
        // A phase timer of 0 marks a new phase and clears the danmaku, so the fixture starts just
        // past it.
        boss.phaseTimer = 1;
    }

    void danmakuStep() { bullets.update(*enemy, *player, *soundWave, collision.enemyGrid); }

    Shot& bossShot() { return *bullets.bossShot; }

    int live() const
    {
        return static_cast<int>(std::count_if(bullets.bossShot->bullets.begin(),
                                              bullets.bossShot->bullets.end(),
                                              [](const auto& b) { return b->alive; }));
    }

    Collision collision;
    std::shared_ptr<EnemyManager> enemy = std::make_shared<EnemyManager>();
    std::shared_ptr<Player> player = std::make_shared<Player>();
    BulletManager bullets;
};

TEST_F(DanmakuStepTest, RunsThePatternMovesTheBulletsAndCountsOnlyWhileTheBossAttacks)
{
    danmakuStep();
    EXPECT_EQ(live(), 200) << "the test ring on the first step";
    EXPECT_EQ(bossShot().count, 1);
    const Bullet& bullet = *bossShot().bullets[0];
    EXPECT_EQ(bullet.frameCount, 0) << "moved once in the step that fired it";
    const float y = bullet.y;

    enemy->boss->state = BossState::intro;
    // Any nonzero timer will do: it keeps the new-phase clearing out of the way, so the bullets
    // stay put because of the state alone.
    enemy->boss->phaseTimer = 5;
    danmakuStep();
    EXPECT_EQ(bullet.y, y) << "bullets stand still while the boss does not attack";
    EXPECT_EQ(bossShot().count, 1);
    EXPECT_EQ(live(), 200);
}

TEST_F(DanmakuStepTest, ClearsTheDanmakuWhenANewPhaseBegins)
{
    danmakuStep();
    enemy->boss->hp = 0;
    danmakuStep();
    EXPECT_EQ(live(), 200) << "the bullets stay until the boss moves on";
    // The danmaku step does not advance the boss. Only this update moves it on from zero hp and
    // sets the timer to 0, which the next danmaku step reads.
    enemy->boss->update(collision.shotGrid);
    ASSERT_EQ(enemy->boss->phaseTimer, 0);
    danmakuStep();
    EXPECT_EQ(live(), 0);
    EXPECT_EQ(bossShot().count, 0);
    EXPECT_EQ(bossShot().threshold[0], -1);
}

TEST_F(DanmakuStepTest, ClearsTheDanmakuOnceInTheFrameAfterThePlayerIsHit)
{
    danmakuStep();
    player->state = PlayerState::hit;
    player->frameCount = 0;
    // The player must be updated before the danmaku step, as the clearing depends on how far the
    // hit state has advanced from frame 0.
    player->update(collision.enemyGrid, PadState{});
    danmakuStep();
    EXPECT_EQ(live(), 0);
    EXPECT_EQ(bossShot().count, 0);
    // The player is still in the hit state's aftermath, one update later. The clearing reset the
    // count to 0, so this step fires the full ring again, and 200 live bullets show that no second
    // clearing removed it.
    player->update(collision.enemyGrid, PadState{});
    danmakuStep();
    EXPECT_EQ(live(), 200) << "the pattern starts over and is not cleared again";
}

} // namespace
