// The eight patterns of the danmaku catalogue: what each fires in a frame in which chosen bands trigger,
// and the timelines of the two-stage patterns.
#include <gtest/gtest.h>

#include <cmath>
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
#include "object/CellList.h"
#include "platform/system/System.h"
#include "play/Collision.h"
#include "support/PlayFolder.h"

namespace
{

constexpr float kBossX = 640.0f;
constexpr float kBossY = 200.0f;

// Supplies hand-made rise counts in place of played music, so a test decides which bands trigger
// in which frame, then reads the bullets a pattern leaves in the shot's pool.
class DanmakuPatternsTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite() { enterPlayFolder(FixtureSong::undecodable); }

    void SetUp() override
    {
        soundWave = std::make_shared<SoundWave>();
        enemy = std::make_shared<EnemyManager>();
        enemy->boss = std::make_shared<Boss>(kBossX, kBossY, 0);
        player = std::make_shared<Player>();
        // About 555 pixels from the boss, well beyond the 200 at which an exploding ball bursts,
        // so proximity plays no part until a test moves the player.
        placePlayer(400.0f, 700.0f);
        shot = std::make_shared<Shot>();
    }

    void placePlayer(float x, float y)
    {
        player->x = x;
        player->y = y;
    }

    // Makes exactly these bands trigger on the next pattern call: every threshold is 7 and one bin of each
    // chosen band has been rising for 7 frames.
    void triggerBands(const std::vector<int>& bands)
    {
        shot->threshold.fill(7);
        // Clearing first removes the bands of an earlier call. With an empty list nothing is set
        // afterwards, and 0 against a threshold of 7 triggers no band.
        soundWave->riseCount.fill(0);
        for (int j : bands)
            soundWave->riseCount[band::firstBin(j) + 1000] = 7;
    }

    // Fires without moving anything or advancing the count, so new bullets can be compared with
    // their spawn point exactly. A wrong entry throws from at().
    void runPattern(int entry)
    {
        DanmakuDataList::getInstance().danmakuList.at(entry)->pattern(*shot, *soundWave, *enemy, *player);
    }

    // One danmaku step with the pattern: the pattern fires, every bullet moves and runs its orders.
    void step(int entry)
    {
        // Firing comes before moving, so a bullet fired in a step has had one update when that
        // step ends, and one fired in the first step has had n after n steps. The pattern also
        // sees speeds and positions as the previous step left them.
        runPattern(entry);
        for (const auto& bullet : shot->bullets)
            bullet->update(grid);
        // Patterns read the count: the debug ring fires on multiples of ten, and the two-stage
        // patterns set up once at the start.
        ++shot->count;
    }

    // Keeps the pool's order, which for an empty pool is the order of firing; the fan tests index
    // by it. The pointers do not own the bullets, whose slots belong to the shot.
    std::vector<Bullet*> live(int tag) const
    {
        std::vector<Bullet*> found;
        for (const auto& bullet : shot->bullets) {
            if (bullet->alive && bullet->tag == tag)
                found.push_back(bullet.get());
        }
        return found;
    }

    std::vector<Bullet*> live() const
    {
        std::vector<Bullet*> found;
        for (const auto& bullet : shot->bullets) {
            if (bullet->alive)
                found.push_back(bullet.get());
        }
        return found;
    }

    // Takes the angle from the catalogue's own function, so the volley tests only show agreement
    // with it; the function itself is checked against fixed directions in a test of its own.
    float aim() const { return DanmakuDataList::getInstance().angleToPlayer(*enemy, *player); }

    CellList grid;
    std::shared_ptr<SoundWave> soundWave;
    std::shared_ptr<EnemyManager> enemy;
    std::shared_ptr<Player> player;
    std::shared_ptr<Shot> shot;
};

TEST_F(DanmakuPatternsTest, CatalogueHoldsTheEightPatternsInOrder)
{
    // The positions in this list are the entry numbers the other tests pass to runPattern(), so
    // reordering the catalogue breaks them as well.
    const std::vector<std::string> names{"デバッグ・テスト用弾幕",      "サークルバレット",
                                         "ハーフサークルバレットTypeO", "ハーフサークルバレットTypeE＆O",
                                         "スプラッシュバレット",        "ファイブレーザー",
                                         "エクスプロードバレット",      "ツインスフィア"};
    const auto& list = DanmakuDataList::getInstance().danmakuList;
    ASSERT_EQ(list.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(list[i]->name, names[i]);
        EXPECT_TRUE(list[i]->pattern);
    }
}

TEST_F(DanmakuPatternsTest, BandTriggerMatchesTheThresholdExactlyWithinTheBand)
{
    const DanmakuDataList& list = DanmakuDataList::getInstance();
    auto& rise = soundWave->riseCount;
    shot->threshold = {4, 4, 4, 4, 4};
    rise[band::firstBin(1) + band::kWidth - 1] = 4;
    EXPECT_FALSE(list.checkBand(0, *shot, *soundWave));
    EXPECT_TRUE(list.checkBand(1, *shot, *soundWave)) << "the band's last bin counts";
    // Since the match is exact, a run growing 3, 4, 5 against a threshold of 4 triggers once, on
    // the frame it reaches 4, and not again while it goes on rising.
    rise[band::firstBin(1) + band::kWidth - 1] = 5;
    EXPECT_FALSE(list.checkBand(1, *shot, *soundWave)) << "a longer run is not a match";
    rise[16380] = 4;
    rise[16383] = 4;
    EXPECT_FALSE(list.checkBand(4, *shot, *soundWave)) << "the top four bins belong to no band";
    // The two high bins still hold 4, so this shows that band 4 does answer once a bin of its own
    // matches.
    rise[band::firstBin(4)] = 4;
    EXPECT_TRUE(list.checkBand(4, *shot, *soundWave));
    rise.fill(0);
    // After the fill, the rise counts equal this threshold of 0, so a plain comparison would
    // trigger the band; zero has to be ruled out separately.
    shot->threshold[2] = 0;
    EXPECT_FALSE(list.checkBand(2, *shot, *soundWave)) << "a threshold being rebuilt never triggers";
}

TEST_F(DanmakuPatternsTest, AimIsTheBossToPlayerDirectionInTurns)
{
    // The y axis points down, so a player straight below is a quarter turn, and one up and to the
    // right comes out negative, at -0.125.
    placePlayer(kBossX, 768.0f);
    EXPECT_FLOAT_EQ(aim(), 0.25f);
    placePlayer(kBossX - 100.0f, kBossY);
    EXPECT_FLOAT_EQ(aim(), 0.5f);
    placePlayer(kBossX + 100.0f, kBossY - 100.0f);
    EXPECT_FLOAT_EQ(aim(), -0.125f);
    // With both differences zero there is no direction to take; the aim is expected to be 0 and
    // not an undefined value.
    placePlayer(kBossX, kBossY);
    EXPECT_EQ(aim(), 0.0f);
}

// One band's volley as the catalogue defines it.
struct VolleyCase {
    // Index into the catalogue. The table below fills these fields by position, so their order
    // matters.
    int entry;
    int band;
    int count;
    // Fan width in turns; 0 for the random splash.
    float width;
    float speed;
    int sheet;
};

// Joins the fixture's helpers to the parameter, so one test body serves the whole table.
class VolleyTableTest : public DanmakuPatternsTest, public ::testing::WithParamInterface<VolleyCase>
{
};

TEST_P(VolleyTableTest, FiresTheBandsVolleyFromTheBoss)
{
    const VolleyCase& c = GetParam();
    // A single band triggers, so the live bullets are that band's volley and nothing else.
    triggerBands({c.band});
    runPattern(c.entry);
    const std::vector<Bullet*> fired = live();
    ASSERT_EQ(static_cast<int>(fired.size()), c.count);
    const float a = aim();
    for (int i = 0; i < c.count; ++i) {
        const Bullet& bullet = *fired[i];
        EXPECT_EQ(bullet.x, kBossX);
        EXPECT_EQ(bullet.y, kBossY);
        EXPECT_EQ(bullet.speed, c.speed);
        EXPECT_EQ(bullet.sheet, c.sheet);
        EXPECT_EQ(bullet.colour, c.band);
        EXPECT_EQ(bullet.tag, 0);
        EXPECT_EQ(bullet.band, c.band);
        // The splash angles are random, so only their range can be checked: a quarter turn to
        // either side of the aim.
        if (c.width == 0.0f) {
            EXPECT_GE(bullet.angle, a - 0.25 - 1e-6);
            EXPECT_LE(bullet.angle, a + 0.25 + 1e-6);
        } else {
            // A fan of n bullets has n - 1 gaps. Seven bullets over 0.3 turns stand 0.05 apart,
            // from 0.15 before the aim to 0.15 after it. A count of 1 would divide by zero.
            const double step = c.width / (c.count - 1);
            EXPECT_NEAR(bullet.angle, a - c.width / 2 + i * step, 1e-6) << "bullet " << i;
        }
    }
}

// The width of 30/31 belongs to a ring: 31 bullets with 30 gaps of 1/31 turn, leaving the same gap
// between the last and the first. Entry 0 fires by count instead of by band, and entries 5 to 7
// work in stages, so they have tests of their own.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, VolleyTableTest,
    ::testing::Values(VolleyCase{1, 0, 31, 30.0f / 31.0f, 5.0f, 0},
                      VolleyCase{1, 2, 31, 30.0f / 31.0f, 5.0f, 0},
                      VolleyCase{1, 4, 31, 30.0f / 31.0f, 5.0f, 0}, VolleyCase{2, 0, 7, 0.1f, 6.0f, 0},
                      VolleyCase{2, 1, 7, 0.2f, 5.5f, 0}, VolleyCase{2, 2, 7, 0.3f, 5.0f, 0},
                      VolleyCase{2, 3, 7, 0.4f, 4.5f, 0}, VolleyCase{2, 4, 7, 0.5f, 4.0f, 0},
                      VolleyCase{3, 0, 16, 0.5f, 4.5f, 0}, VolleyCase{3, 1, 12, 0.5f, 4.0f, 0},
                      VolleyCase{3, 2, 8, 0.5f, 3.5f, 0}, VolleyCase{3, 3, 4, 0.5f, 3.0f, 10},
                      VolleyCase{3, 4, 3, 0.5f, 2.5f, 10}, VolleyCase{4, 0, 5, 0.0f, 6.0f, 1},
                      VolleyCase{4, 1, 5, 0.0f, 5.0f, 1}, VolleyCase{4, 2, 5, 0.0f, 4.0f, 1},
                      VolleyCase{4, 3, 5, 0.0f, 3.0f, 1}, VolleyCase{4, 4, 5, 0.0f, 2.0f, 1}));

TEST_F(DanmakuPatternsTest, SplashAnglesAreTheAimPlusEachDrawInDrawOrder)
{
    constexpr unsigned kSeed = 20240611;
    // The same seed is set twice: once to record ten draws here, and again so that the pattern
    // receives the same ten. Any extra draw in the pattern would shift the later angles.
    platform::SRand(kSeed);
    std::vector<float> draws;
    for (int i = 0; i < 10; ++i)
        draws.push_back(static_cast<float>(platform::GetRand(1000000)) / 1000000.0f);

    platform::SRand(kSeed);
    triggerBands({1, 3});
    runPattern(4);
    const std::vector<Bullet*> fired = live();
    ASSERT_EQ(fired.size(), 10u);
    const float a = aim();
    for (std::size_t i = 0; i < fired.size(); ++i) {
        EXPECT_EQ(fired[i]->band, i < 5 ? 1 : 3) << "five draws per band, in band order";
        // A draw from 0 to 1 becomes an offset from -0.25 to 0.25 turns; 0.75 gives 0.125. The sum
        // is formed in float and widened afterwards, because the comparison is exact and
        // arithmetic in double could round differently.
        EXPECT_EQ(fired[i]->angle, static_cast<double>(a + (draws[i] - 0.5f) * 0.5f)) << "bullet " << i;
    }
}

// An even fan has its middle gap on the aim, so its nearest bullets are half a step away: about
// 0.017 turns for sixteen bullets over half a turn and 0.083 for four, both above the 0.01 checked
// at the end.
TEST_F(DanmakuPatternsTest, HalfCircleEOWithBandsZeroAndThreeFiresSixteenSmallThenFourLarge)
{
    triggerBands({0, 3});
    runPattern(3);
    const std::vector<Bullet*> fired = live();
    ASSERT_EQ(fired.size(), 20u);
    for (int i = 0; i < 20; ++i) {
        const bool small = i < 16;
        EXPECT_EQ(fired[i]->sheet, small ? 0 : 10);
        EXPECT_EQ(fired[i]->colour, small ? 0 : 3);
        EXPECT_EQ(fired[i]->band, small ? 0 : 3);
    }
    // The even fans leave the aim itself free.
    for (const Bullet* bullet : fired)
        EXPECT_GT(std::abs(bullet->angle - aim()), 0.01);
}

TEST_F(DanmakuPatternsTest, OddFansPutOneBulletExactlyOnTheAim)
{
    triggerBands({0, 1, 2, 3, 4});
    runPattern(2);
    const std::vector<Bullet*> fired = live();
    // Five bands of seven in band order, so bullet j * 7 + 3 is the middle one of band j.
    ASSERT_EQ(fired.size(), 35u);
    for (int j = 0; j < band::kCount; ++j)
        EXPECT_EQ(static_cast<float>(fired[j * 7 + 3]->angle), aim()) << "band " << j;

    // Empties the pool, so the next live() holds just the three bullets of the second volley, with
    // index 1 in the middle.
    shot->reset();
    triggerBands({4});
    runPattern(3);
    ASSERT_EQ(live().size(), 3u);
    EXPECT_EQ(static_cast<float>(live()[1]->angle), aim());
}

TEST_F(DanmakuPatternsTest, RingsCloseWithoutAGap)
{
    const auto expectClosedRing = [this](std::size_t count) {
        const std::vector<Bullet*> ring = live();
        ASSERT_EQ(ring.size(), count);
        const double step = ring[1]->angle - ring[0]->angle;
        // Adding a full turn to the first angle measures the gap across the back. For 31 bullets
        // it is 1 - 30/31, the same 1/31 as between neighbours.
        const double acrossTheBack = ring.front()->angle + 1.0 - ring.back()->angle;
        EXPECT_NEAR(acrossTheBack, step, 1e-5);
    };
    triggerBands({2});
    runPattern(1);
    expectClosedRing(31);

    shot->reset();
    runPattern(0);
    expectClosedRing(200);
}

TEST_F(DanmakuPatternsTest, DebugRingFiresSilentlyEveryTenthStepWithoutTheMusic)
{
    std::vector<std::size_t> fired;
    for (int count = 0; count <= 20; ++count) {
        // Reset comes before the count is set, so each pass holds one frame's bullets and the
        // reset cannot overwrite the chosen count.
        shot->reset();
        shot->count = count;
        runPattern(0);
        fired.push_back(live().size());
    }
    for (int count = 0; count <= 20; ++count)
        EXPECT_EQ(fired[count], count % 10 == 0 ? 200u : 0u) << "count " << count;
    shot->reset();
    runPattern(0);
    for (const Bullet* bullet : live()) {
        EXPECT_EQ(bullet->band, -1);
        EXPECT_EQ(bullet->speed, 5.0f);
    }
}

TEST_F(DanmakuPatternsTest, NothingTriggersBeforeTheThresholdsAreBuilt)
{
    // A rise of 1 in each bin would trigger every band at once if an unbuilt threshold counted as
    // 1. Entry 0 is left out of the loop because it fires without a band.
    soundWave->riseCount.fill(1);
    for (int entry = 1; entry <= 4; ++entry) {
        runPattern(entry);
        EXPECT_TRUE(live().empty()) << "entry " << entry;
    }
}

TEST_F(DanmakuPatternsTest, AFullPoolFiresNothingMore)
{
    // Occupies each slot with a live bullet of tag 5, so a pattern that overwrote one with a
    // bullet of its own would lower the final count.
    for (const auto& bullet : shot->bullets)
        bullet->set(0, 0, 5, -1, 0.0, 10.0f, 10.0f, 0.0f);
    triggerBands({0, 1, 2, 3, 4});
    // Includes the staged patterns, whose set-up at count 0 must also cope with finding no free
    // slot.
    for (int entry = 0; entry <= 7; ++entry)
        runPattern(entry);
    EXPECT_EQ(live(5).size(), static_cast<std::size_t>(Shot::kPoolSize));
}

float distance(const Bullet& bullet, float x, float y)
{
    return std::hypot(bullet.x - x, bullet.y - y);
}

TEST_F(DanmakuPatternsTest, LaserHeadsBrakeToAHaltAndThenAnswerTheirBands)
{
    constexpr int kFiveLaser = 5;
    step(kFiveLaser);
    std::vector<Bullet*> heads;
    for (int k = 0; k < band::kCount; ++k) {
        ASSERT_EQ(live(k).size(), 1u) << "head " << k;
        heads.push_back(live(k)[0]);
    }
    ASSERT_EQ(live().size(), 5u) << "the set-up fires the heads and nothing else";
    // The heads stand 0.2 turns apart around the whole circle, with head 2 pointing straight down
    // at 0.25, wherever the player is.
    const std::vector<double> angles{-0.15, 0.05, 0.25, 0.45, 0.65};
    for (int k = 0; k < band::kCount; ++k) {
        EXPECT_NEAR(heads[k]->angle, angles[k], 1e-6);
        EXPECT_EQ(heads[k]->colour, k);
        EXPECT_EQ(heads[k]->band, -1);
        EXPECT_TRUE(heads[k]->indestructible);
    }
    // The first step() already gave the heads one update, so the loop starts at 2 to finish with
    // 76.
    for (int update = 2; update <= 76; ++update)
        step(kFiveLaser);
    EXPECT_EQ(heads[2]->speed, 1.0f) << "still moving after 76 updates";

    // The pattern runs before the bullets move, so in this step it still finds head 2 at speed 1.
    // The head comes to rest only in the update that follows, and the trigger is lost.
    triggerBands({2});
    step(kFiveLaser);
    EXPECT_EQ(heads[2]->speed, 0.0f) << "at rest after the 77th update";
    EXPECT_TRUE(live(10).empty()) << "a head that was still moving when its band triggered does nothing";
    for (const Bullet* head : heads)
        EXPECT_NEAR(distance(*head, kBossX, kBossY), 235.0f, 0.01f);

    triggerBands({2});
    step(kFiveLaser);
    ASSERT_EQ(live(10).size(), 1u);
    const Bullet& marker = *live(10)[0];
    EXPECT_EQ(marker.x, heads[2]->x);
    EXPECT_EQ(marker.y, heads[2]->y);
    EXPECT_EQ(marker.speed, 0.0f);
    EXPECT_EQ(marker.colour, 2);
    EXPECT_EQ(marker.band, 2);
    // The marker aims from where the head rests, not from the boss, and atan2 is divided by a full
    // circle to give turns.
    EXPECT_FLOAT_EQ(static_cast<float>(marker.angle),
                    std::atan2(player->y - marker.y, player->x - marker.x) / 6.2831855f);
    ASSERT_EQ(live(11).size(), 1u) << "the marker's first segment leaves in the frame it is created";
    // Copied because marker refers to a pool slot that dies in the loop below and could then be
    // used for another bullet.
    const double markerAngle = marker.angle;

    // Without this the rise counts would keep band 2 triggering, and the resting head would go on
    // firing markers.
    triggerBands({});
    // The creating step was the marker's first update. Running to 40 passes its 32nd, so the
    // number of segments has stopped growing.
    for (int update = 2; update <= 40; ++update)
        step(kFiveLaser);
    EXPECT_TRUE(live(10).empty()) << "the marker is erased by its 32nd update";
    const std::vector<Bullet*> laser = live(11);
    ASSERT_EQ(laser.size(), 32u) << "one segment per frame of the marker's life";
    for (const Bullet* segment : laser) {
        EXPECT_EQ(segment->angle, markerAngle);
        EXPECT_EQ(segment->colour, 2);
        EXPECT_EQ(segment->band, -1);
        EXPECT_EQ(segment->speed, 6.0f);
        EXPECT_EQ(segment->blendMode, 2);
        EXPECT_EQ(segment->blendParam, 255);
    }
}

TEST_F(DanmakuPatternsTest, ABallBurstsInTheFrameItIsFiredWhenThePlayerIsNearTheBoss)
{
    constexpr int kExplode = 6;
    // This is 130 pixels from the boss, so the ball is already within 200 when it appears.
    // runPattern() moves nothing, which means the burst has to happen inside the same call and the
    // fragments still sit on the boss.
    placePlayer(kBossX + 50.0f, kBossY + 120.0f);
    triggerBands({3});
    runPattern(kExplode);
    const std::vector<Bullet*> fragments = live(1);
    ASSERT_EQ(fragments.size(), 6u);
    EXPECT_TRUE(live(0).empty()) << "the ball is gone";
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(fragments[i]->x, kBossX);
        EXPECT_EQ(fragments[i]->y, kBossY);
        // Six fragments 1/6 turn apart close a circle, with the aim midway between the third and
        // the fourth, 1/12 turn from each.
        EXPECT_NEAR(fragments[i]->angle, aim() - 5.0 / 12.0 + i / 6.0, 1e-6);
        EXPECT_EQ(fragments[i]->speed, 2.0f);
        EXPECT_EQ(fragments[i]->colour, 0);
        EXPECT_EQ(fragments[i]->band, -1);
    }
}

TEST_F(DanmakuPatternsTest, AFlyingBallBurstsOnceItComesWithinTwoHundredPixels)
{
    constexpr int kExplode = 6;
    placePlayer(kBossX, 900.0f);
    triggerBands({1});
    step(kExplode);
    ASSERT_EQ(live(0).size(), 1u);
    Bullet& ball = *live(0)[0];
    EXPECT_EQ(ball.sheet, 10);
    EXPECT_EQ(ball.speed, 3.0f);
    EXPECT_EQ(ball.colour, 1);
    EXPECT_EQ(ball.band, 1);
    EXPECT_LE(std::abs(ball.angle - aim()), 0.2 + 1e-6);

    // Put the player ahead of the ball, 230 pixels along its flight.
    const double theta = ball.angle * 6.283185307179586;
    // At speed 3 the distance falls from 230 to below 200 in about eleven updates, well inside the
    // limit of thirty steps.
    placePlayer(ball.x + 230.0f * static_cast<float>(std::cos(theta)),
                ball.y + 230.0f * static_cast<float>(std::sin(theta)));
    triggerBands({});
    int steps = 0;
    while (live(1).empty() && steps < 30) {
        // Distance and position are taken before the pattern runs, as it tests the range before
        // anything moves. Once the ball has burst, its slot may no longer describe it.
        const float before = distance(ball, player->x, player->y);
        const float x = ball.x;
        const float y = ball.y;
        // The loop does by hand what step() does, so the fragments can be checked between firing
        // and moving, while they are still where the ball burst.
        runPattern(kExplode);
        if (live(1).empty()) {
            EXPECT_GE(before, 200.0f);
        } else {
            EXPECT_LT(before, 200.0f);
            for (const Bullet* fragment : live(1)) {
                EXPECT_EQ(fragment->x, x);
                EXPECT_EQ(fragment->y, y);
            }
            // The player now stands away from the first aim, so the fragments must turn with the
            // boss's current direction to the player.
            EXPECT_NEAR(live(1)[0]->angle, aim() - 5.0 / 12.0, 1e-6) << "oriented by the boss, not the ball";
        }
        for (const auto& bullet : shot->bullets)
            bullet->update(grid);
        ++shot->count;
        ++steps;
    }
    EXPECT_EQ(live(1).size(), 6u);
    EXPECT_TRUE(live(0).empty());
}

TEST_F(DanmakuPatternsTest, TwinSpheresRestAndFireRingsForTheirBands)
{
    constexpr int kTwinSphere = 7;
    step(kTwinSphere);
    ASSERT_EQ(live(1).size(), 1u);
    ASSERT_EQ(live(2).size(), 1u);
    Bullet& right = *live(1)[0];
    Bullet& left = *live(2)[0];
    EXPECT_EQ(right.angle, 0.0);
    EXPECT_EQ(left.angle, 0.5);
    EXPECT_EQ(right.colour, 0);
    EXPECT_EQ(left.colour, 2);
    for (const Bullet* sphere : {&right, &left}) {
        EXPECT_EQ(sphere->sheet, 11);
        EXPECT_EQ(sphere->speed, 6.0f);
        EXPECT_EQ(sphere->band, 0) << "the set-up sounds and counts as band 0";
        EXPECT_FALSE(sphere->indestructible);
    }

    // Counting the set-up step, this makes 151 updates and leaves the spheres at speed 1; they
    // stop in the next one.
    for (int update = 2; update <= 151; ++update)
        step(kTwinSphere);
    EXPECT_EQ(left.speed, 1.0f);
    // The pattern looks at the spheres before their last braking update, so even with all bands
    // triggering they count as moving and fire nothing.
    triggerBands({0, 1, 2, 3, 4});
    step(kTwinSphere);
    EXPECT_EQ(live(0).size(), 0u) << "moving spheres do not answer";
    EXPECT_EQ(right.speed, 0.0f);
    EXPECT_NEAR(distance(right, kBossX, kBossY), 492.0f, 0.01f);
    EXPECT_NEAR(distance(left, kBossX, kBossY), 492.0f, 0.01f);

    triggerBands({0, 1, 2, 3, 4});
    // Called without an update, so the rings have not left the spheres and their positions can be
    // compared exactly.
    runPattern(kTwinSphere);
    const std::vector<Bullet*> rings = live(0);
    ASSERT_EQ(rings.size(), 5u * 21u);
    for (int j = 0; j < band::kCount; ++j) {
        // Band 0 belongs to the right sphere and bands 1 to 4 to the left, so a full trigger gives
        // one ring from the right and four from the left.
        const Bullet& sphere = j == 0 ? right : left;
        const double aimFromSphere =
            std::atan2(player->y - sphere.y, player->x - sphere.x) / 6.283185307179586;
        for (int i = 0; i < 21; ++i) {
            const Bullet& bullet = *rings[j * 21 + i];
            EXPECT_EQ(bullet.x, sphere.x);
            EXPECT_EQ(bullet.band, j);
            EXPECT_EQ(bullet.colour, sphere.colour);
            EXPECT_EQ(bullet.speed, 5.0f);
            // 21 bullets stand 1/21 turn apart from 10/21 before the sphere's own aim to 10/21
            // after it, so bullet 10 lies on the aim and the gap across the back is also 1/21.
            EXPECT_NEAR(bullet.angle, aimFromSphere - 10.0 / 21.0 + i / 21.0, 1e-5);
        }
    }
}

TEST_F(DanmakuPatternsTest, ADestroyedRightSphereLeavesBandZeroSilentUntilTheNextReset)
{
    constexpr int kTwinSphere = 7;
    for (int update = 1; update <= 152; ++update)
        step(kTwinSphere);
    ASSERT_EQ(live(1).size(), 1u);
    ASSERT_EQ(live(1)[0]->speed, 0.0f);

    // The right sphere touches the player while it cannot be hit: the sphere goes, the pattern runs on.
    Collision collision;
    BulletManager bullets;
    // The manager shares the shot under test, so the hit acts on the same pool that live() reads.
    bullets.bossShot = shot;
    // While this count runs the touch costs the sphere but not the player, who stays in control,
    // so the pattern can be followed further.
    player->invincibleCount = 40;
    collision.hitPlayer(bullets, *player, live(1)[0]);
    ASSERT_TRUE(live(1).empty());
    ASSERT_EQ(player->state, PlayerState::inControl);

    // The count goes on from 152 without returning to 0, so the set-up is not repeated and band 0
    // has no sphere left to answer it.
    for (int update = 0; update < 100; ++update) {
        triggerBands({0});
        step(kTwinSphere);
        ASSERT_TRUE(live(1).empty()) << "no new right sphere, update " << update;
        ASSERT_TRUE(live(0).empty()) << "band 0 fires nothing, update " << update;
    }
    triggerBands({0, 2});
    runPattern(kTwinSphere);
    const std::vector<Bullet*> ring = live(0);
    // Bands 0 and 2 both trigger, so 42 bullets would mean that something still answered for the
    // missing sphere.
    ASSERT_EQ(ring.size(), 21u) << "the left sphere still answers its own bands";
    for (const Bullet* bullet : ring)
        EXPECT_EQ(bullet->band, 2);

    // The reset puts the count back to the start, so the next step runs the set-up again.
    shot->reset();
    step(kTwinSphere);
    EXPECT_EQ(live(1).size(), 1u) << "a reset brings both spheres back";
}

} // namespace
