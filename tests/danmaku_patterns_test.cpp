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
#include "bullet/Bullet.h"
#include "danmaku/Band.h"
#include "danmaku/DanmakuDataList.h"
#include "danmaku/Shot.h"
#include "music/MusicManager.h"
#include "music/SoundWave.h"
#include "object/CellList.h"
#include "support/PlayFolder.h"

namespace {

constexpr float kBossX = 640.0f;
constexpr float kBossY = 200.0f;

class DanmakuPatternsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { enterPlayFolder(FixtureSong::undecodable); }

    void SetUp() override
    {
        music = std::make_shared<MusicManager>(0);
        enemy = std::make_shared<EnemyManager>();
        enemy->boss = std::make_shared<Boss>(kBossX, kBossY, 0);
        player = std::make_shared<Player>();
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
        music->soundWave->riseCount.fill(0);
        for (int j : bands)
            music->soundWave->riseCount[band::firstBin(j) + 1000] = 7;
    }

    void runPattern(int entry)
    {
        DanmakuDataList::getInstance().danmakuList.at(entry)->pattern(*shot, *music, *enemy, *player);
    }

    // One danmaku step with the pattern: the pattern fires, every bullet moves and runs its orders.
    void step(int entry)
    {
        runPattern(entry);
        for (const auto& bullet : shot->bullets)
            bullet->update(grid);
        ++shot->count;
    }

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

    float aim() const { return DanmakuDataList::getInstance().angleToPlayer(*enemy, *player); }

    CellList grid;
    std::shared_ptr<MusicManager> music;
    std::shared_ptr<EnemyManager> enemy;
    std::shared_ptr<Player> player;
    std::shared_ptr<Shot> shot;
};

TEST_F(DanmakuPatternsTest, CatalogueHoldsTheEightPatternsInOrder)
{
    const std::vector<std::string> names{"デバッグ・テスト用弾幕",     "サークルバレット",
                                         "ハーフサークルバレットTypeO", "ハーフサークルバレットTypeE＆O",
                                         "スプラッシュバレット",       "ファイブレーザー",
                                         "エクスプロードバレット",     "ツインスフィア"};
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
    auto& rise = music->soundWave->riseCount;
    shot->threshold = {4, 4, 4, 4, 4};
    rise[band::firstBin(1) + band::kWidth - 1] = 4;
    EXPECT_FALSE(list.checkBand(0, *shot, *music));
    EXPECT_TRUE(list.checkBand(1, *shot, *music)) << "the band's last bin counts";
    rise[band::firstBin(1) + band::kWidth - 1] = 5;
    EXPECT_FALSE(list.checkBand(1, *shot, *music)) << "a longer run is not a match";
    rise[16380] = 4;
    rise[16383] = 4;
    EXPECT_FALSE(list.checkBand(4, *shot, *music)) << "the top four bins belong to no band";
    rise[band::firstBin(4)] = 4;
    EXPECT_TRUE(list.checkBand(4, *shot, *music));
    rise.fill(0);
    shot->threshold[2] = 0;
    EXPECT_FALSE(list.checkBand(2, *shot, *music)) << "a threshold being rebuilt never triggers";
}

TEST_F(DanmakuPatternsTest, AimIsTheBossToPlayerDirectionInTurns)
{
    placePlayer(kBossX, 768.0f);
    EXPECT_FLOAT_EQ(aim(), 0.25f);
    placePlayer(kBossX - 100.0f, kBossY);
    EXPECT_FLOAT_EQ(aim(), 0.5f);
    placePlayer(kBossX + 100.0f, kBossY - 100.0f);
    EXPECT_FLOAT_EQ(aim(), -0.125f);
    placePlayer(kBossX, kBossY);
    EXPECT_EQ(aim(), 0.0f);
}

// One band's volley as the catalogue defines it.
struct VolleyCase {
    int entry;
    int band;
    int count;
    // Fan width in turns; 0 for the random splash.
    float width;
    float speed;
    int sheet;
};

class VolleyTableTest : public DanmakuPatternsTest, public ::testing::WithParamInterface<VolleyCase> {};

TEST_P(VolleyTableTest, FiresTheBandsVolleyFromTheBoss)
{
    const VolleyCase& c = GetParam();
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
        if (c.width == 0.0f) {
            EXPECT_GE(bullet.angle, a - 0.25 - 1e-6);
            EXPECT_LE(bullet.angle, a + 0.25 + 1e-6);
        } else {
            const double step = c.width / (c.count - 1);
            EXPECT_NEAR(bullet.angle, a - c.width / 2 + i * step, 1e-6) << "bullet " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, VolleyTableTest,
    ::testing::Values(VolleyCase{1, 0, 31, 30.0f / 31.0f, 5.0f, 0}, VolleyCase{1, 2, 31, 30.0f / 31.0f, 5.0f, 0},
                      VolleyCase{1, 4, 31, 30.0f / 31.0f, 5.0f, 0}, VolleyCase{2, 0, 7, 0.1f, 6.0f, 0},
                      VolleyCase{2, 1, 7, 0.2f, 5.5f, 0}, VolleyCase{2, 2, 7, 0.3f, 5.0f, 0},
                      VolleyCase{2, 3, 7, 0.4f, 4.5f, 0}, VolleyCase{2, 4, 7, 0.5f, 4.0f, 0},
                      VolleyCase{3, 0, 16, 0.5f, 4.5f, 0}, VolleyCase{3, 1, 12, 0.5f, 4.0f, 0},
                      VolleyCase{3, 2, 8, 0.5f, 3.5f, 0}, VolleyCase{3, 3, 4, 0.5f, 3.0f, 10},
                      VolleyCase{3, 4, 3, 0.5f, 2.5f, 10}, VolleyCase{4, 0, 5, 0.0f, 6.0f, 1},
                      VolleyCase{4, 1, 5, 0.0f, 5.0f, 1}, VolleyCase{4, 2, 5, 0.0f, 4.0f, 1},
                      VolleyCase{4, 3, 5, 0.0f, 3.0f, 1}, VolleyCase{4, 4, 5, 0.0f, 2.0f, 1}));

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
    ASSERT_EQ(fired.size(), 35u);
    for (int j = 0; j < band::kCount; ++j)
        EXPECT_EQ(static_cast<float>(fired[j * 7 + 3]->angle), aim()) << "band " << j;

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
    music->soundWave->riseCount.fill(1);
    for (int entry = 1; entry <= 4; ++entry) {
        runPattern(entry);
        EXPECT_TRUE(live().empty()) << "entry " << entry;
    }
}

TEST_F(DanmakuPatternsTest, AFullPoolFiresNothingMore)
{
    for (const auto& bullet : shot->bullets)
        bullet->set(0, 0, 5, -1, 0.0, 10.0f, 10.0f, 0.0f);
    triggerBands({0, 1, 2, 3, 4});
    for (int entry = 0; entry <= 7; ++entry)
        runPattern(entry);
    EXPECT_EQ(live(5).size(), static_cast<std::size_t>(Shot::kPoolSize));
}

} // namespace
