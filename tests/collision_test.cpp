// Collision grids, searches, hit tests and what a hit does to the player, the boss and the bullets.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "actor/Boss.h"
#include "actor/EnemyManager.h"
#include "actor/Player.h"
#include "bullet/Bullet.h"
#include "danmaku/BulletManager.h"
#include "danmaku/Shot.h"
#include "object/CellList.h"
#include "platform/audio/AudioMonitor.h"
#include "platform/audio/Sound.h"
#include "platform/frame/Frame.h"
#include "play/Collision.h"
#include "resource/Sound.h"
#include "support/AudioFixtures.h"
#include "support/HeadlessSession.h"
#include "support/ProbeBody.h"

namespace
{

// One session for the program, with the sound registry loaded from a folder holding the hit sound.
const auto* const program = testsupport::ProgramSession::install([] {
    static const fixtures::TempFolder folder;
    std::filesystem::create_directories(folder / "dat/sound");
    fixtures::writeWav(folder / "dat/sound/hit.wav", fixtures::tone(44100, 2, 44100, 440.0, 0.5));
    const fixtures::WorkingDirectory inGame(folder.path());
    Sound::getInstance();
});

TEST(GridPlacement, LevelAndMortonNumberFollowTheBox)
{
    struct Case {
        int x;
        int y;
        float radius;
        int level;
        int morton;
        int index;
    };
    const Case cases[] = {
        {152, 122, 4.0f, 4, 3, 88},    // inside one finest cell (column 1, row 1)
        {190, 67, 8.0f, 2, 0, 5},      // across columns 1 | 2
        {340, 67, 8.0f, 1, 0, 1},      // across columns 3 | 4
        {940, 800, 8.0f, 1, 3, 4},     // across columns 11 | 12, lower right quarter
        {640, 768, 11.3137f, 0, 0, 0}, // the player's start straddles x 640
        {640, 200, 212.132f, 0, 0, 0}, // the boss's attack position
        {300, 480, 8.0f, 0, 0, 0},     // across y 480
        {1240, 67, 8.0f, 0, 0, 0},     // across the right edge of the area
        {-200, 67, 8.0f, 4, 81, 166},  // column -3 as an 8-bit value
        {1300, 67, 8.0f, 4, 16, 101},  // column 16
        {2000, 67, 8.0f, 4, 84, 169},  // column 26: the 8-bit spread, not 26 mod 16
    };
    for (const Case& c : cases) {
        Cell node;
        node.place(c.x, c.y, c.radius);
        EXPECT_EQ(node.level, c.level) << c.x << ", " << c.y;
        EXPECT_EQ(node.morton, c.morton) << c.x << ", " << c.y;
        EXPECT_EQ(node.index, c.index) << c.x << ", " << c.y;
    }
}

TEST(GridSearch, TheBodyThatEnteredLastIsTestedFirst)
{
    CellList grid;
    ProbeBody searcher(152.0f, 122.0f, makeFilledShape(8, 8));
    ProbeBody first(154.0f, 122.0f, makeFilledShape(8, 8));
    ProbeBody second(150.0f, 122.0f, makeFilledShape(8, 8));
    searcher.updateCell(grid);
    first.updateCell(grid);
    second.updateCell(grid);
    ASSERT_EQ(first.cell->index, searcher.cell->index);
    ASSERT_EQ(second.cell->index, searcher.cell->index);

    EXPECT_EQ(searcher.findHit(grid), &second);
    first.updateCell(grid);
    EXPECT_EQ(searcher.findHit(grid), &first);
}

TEST(GridSearch, SearchesReachAncestorsAndTheSubtree)
{
    CellList grid;
    ProbeBody centre(640.0f, 768.0f, makeFilledShape(16, 16));
    ProbeBody beside(652.0f, 768.0f, makeFilledShape(16, 16));
    centre.updateCell(grid);
    beside.updateCell(grid);
    ASSERT_EQ(centre.cell->level, 0);
    ASSERT_EQ(beside.cell->level, 4);

    EXPECT_EQ(centre.findHit(grid), &beside);
    EXPECT_EQ(beside.findHit(grid), &centre);
}

TEST(GridSearch, ABodyIsFoundWhereItLastEnteredAndNotBeforeItsFirstUpdate)
{
    CellList grid;
    ProbeBody searcher(600.0f, 500.0f, makeFilledShape(16, 16));
    searcher.updateCell(grid);
    ProbeBody other(604.0f, 500.0f, makeFilledShape(16, 16));
    EXPECT_EQ(searcher.findHit(grid), nullptr);
    other.updateCell(grid);
    EXPECT_EQ(searcher.findHit(grid), &other);

    // Leaving the area: the node stays in its cell while the integer position follows.
    ProbeBody edge(1195.0f, 500.0f, makeFilledShape(16, 16));
    ProbeBody outside(1195.0f, 500.0f, makeFilledShape(16, 16));
    edge.updateCell(grid);
    outside.updateCell(grid);
    outside.moveTo(1210.0f, 500.0f, grid);
    EXPECT_EQ(edge.findHit(grid), &outside);
    EXPECT_EQ(outside.x, 1210);
}

TEST(HitTest, CirclesThatOverlapNeedTouchingOutlines)
{
    CellList grid;
    ProbeBody top(100.0f, 100.0f, makeShape(16, 16, {{0, 0, 15, 0}}));
    ProbeBody bottom(100.0f, 100.0f, makeShape(16, 16, {{0, 15, 15, 15}}));
    EXPECT_EQ(top.hitTest(&bottom), nullptr);

    // Lifted by 15 pixels, the bottom run lies on the top run's row.
    bottom.moveTo(100.0f, 85.0f, grid);
    EXPECT_EQ(top.hitTest(&bottom), &bottom);
    // Runs on one row that do not overlap do not touch.
    bottom.moveTo(117.0f, 85.0f, grid);
    EXPECT_EQ(top.hitTest(&bottom), nullptr);
}

TEST(HitTest, TheOutlineTurnsWithTheDrawAngle)
{
    ProbeBody across(100.0f, 100.0f, makeShape(16, 16, {{0, 8, 15, 8}}));
    ProbeBody below(100.0f, 105.0f, makeShape(16, 16, {{0, 8, 15, 8}}));
    EXPECT_EQ(across.hitTest(&below), nullptr);
    below.drawAngle = 0.25;
    EXPECT_EQ(across.hitTest(&below), &below);
}

TEST(HitTest, OverlappingBoxesStillNeedCrossingSegments)
{
    CellList grid;
    // A run on screen row 100 from x 92 to 107, and a diagonal from (100, 90) to (115, 105): their boxes
    // overlap, but the diagonal reaches row 100 only at x 110.
    ProbeBody level(100.0f, 100.0f, makeShape(16, 16, {{0, 8, 15, 8}}));
    ProbeBody diagonal(108.0f, 98.0f, makeShape(16, 16, {{0, 0, 15, 15}}));
    EXPECT_EQ(level.hitTest(&diagonal), nullptr);
    EXPECT_EQ(diagonal.hitTest(&level), nullptr);
    // Four pixels to the left it crosses row 100 at x 106.
    diagonal.moveTo(104.0f, 98.0f, grid);
    EXPECT_EQ(level.hitTest(&diagonal), &diagonal);
    EXPECT_EQ(diagonal.hitTest(&level), &level);
}

TEST(HitTest, ABodyWithoutAShapeNeverHits)
{
    ProbeBody body(100.0f, 100.0f, makeFilledShape(16, 16));
    ProbeBody shapeless(100.0f, 100.0f, makeFilledShape(16, 16));
    shapeless.shape = nullptr;
    EXPECT_EQ(body.hitTest(&shapeless), nullptr);
    EXPECT_EQ(shapeless.hitTest(&body), nullptr);
}

TEST(HitTest, LookAheadRunsTheOutlineTestAtTheCurrentPositions)
{
    struct Case {
        const char* what;
        bool wide; // a shape registered 2 x 2 whose run reaches 40 pixels each way
        float speed;
        double angle;
        bool hit;
    };
    const Case cases[] = {
        {"fast, next frame inside, current outline apart", false, 40.0f, 0.5, false},
        {"fast, next frame inside, current outline touching", true, 40.0f, 0.5, true},
        {"fast, flying away", true, 40.0f, 0.0, false},
        {"slow: no look-ahead, circles apart", true, 0.0f, 0.5, false},
    };
    for (const Case& c : cases) {
        ProbeBody player(500.0f, 500.0f, makeFilledShape(16, 16));
        auto shape = c.wide ? makeShape(2, 2, {{-40, 1, 41, 1}}) : makeFilledShape(8, 8);
        ProbeBody bullet(540.0f, 500.0f, shape);
        bullet.speed = c.speed;
        bullet.angle = c.angle;
        ASSERT_GT(40.0f * 40.0f, (player.radius + bullet.radius) * (player.radius + bullet.radius));
        EXPECT_EQ(player.hitTest(&bullet) == &bullet, c.hit) << c.what;
    }
}

TEST(HitTest, LookAheadSamplesFollowTheFirstOneARadiusApart)
{
    // A bullet at 30 pixels per frame flies straight at the player from the right. With the radii summing
    // to about 12.73, it is sampled three times: a frame's flight ahead, then one and two player radii
    // (11.31) further on. Its run of 142 pixels reaches the player from every distance below, so whether a
    // sample falls inside the player's radius decides the hit.
    struct Case {
        const char* what;
        float distance;
        bool hit;
    };
    const Case cases[] = {
        {"second sample 3.7 pixels from the player", 45.0f, true},
        {"third sample 2.4 pixels from the player", 55.0f, true},
        {"all three short; a fourth would be 2.1 pixels away", 66.0f, false},
    };
    for (const Case& c : cases) {
        ProbeBody player(500.0f, 500.0f, makeFilledShape(16, 16));
        ProbeBody bullet(500.0f + c.distance, 500.0f, makeShape(2, 2, {{-70, 1, 71, 1}}));
        bullet.speed = 30.0f;
        bullet.angle = 0.5;
        const float sumR = player.radius + bullet.radius;
        ASSERT_GT(30.0f / sumR, 2.0f);
        ASSERT_LT(30.0f / sumR, 3.0f);
        EXPECT_EQ(player.hitTest(&bullet) == &bullet, c.hit) << c.what;
    }
}

// One play's bodies, as the game scene holds them.
class PlayHits : public ::testing::Test
{
  protected:
    Bullet* fireBossBullet(float x, float y)
    {
        Bullet* bullet = bullets->bossShot->fire(0.25, x, y, 0.0f, 0, 0, 0, -1);
        bullet->update(collision->enemyGrid);
        return bullet;
    }

    Bullet* firePlayerShot(float x, float y)
    {
        Bullet* shot = bullets->playerShot->fire(0.75, x, y, 0.0f, 0, 0, 0, -1);
        shot->image = makeFilledShape(16, 16);
        shot->update(collision->shotGrid);
        return shot;
    }

    std::shared_ptr<Collision> collision = std::make_shared<Collision>();
    std::shared_ptr<Player> player = std::make_shared<Player>();
    std::shared_ptr<EnemyManager> enemies = std::make_shared<EnemyManager>();
    std::shared_ptr<BulletManager> bullets = std::make_shared<BulletManager>();
};

TEST_F(PlayHits, ABulletTouchingThePlayer)
{
    struct Case {
        const char* what;
        int lives;
        int invincibleCount;
        bool indestructible;
        bool playerHit;
        bool bulletStays;
    };
    const Case cases[] = {
        {"vulnerable player", 4, 0, false, true, false},
        {"indestructible bullet", 4, 0, true, true, true},
        {"invincible player", 4, 12, false, false, false},
        {"no lives left", 0, 0, false, false, false},
    };
    for (const Case& c : cases) {
        player->state = PlayerState::inControl;
        player->frameCount = 57;
        player->lives = c.lives;
        player->invincibleCount = c.invincibleCount;
        Bullet* bullet = fireBossBullet(640.0f, 768.0f);
        bullet->indestructible = c.indestructible;

        collision->hitPlayer(*bullets, *player, bullet);
        EXPECT_EQ(player->state, c.playerHit ? PlayerState::hit : PlayerState::inControl) << c.what;
        EXPECT_EQ(player->frameCount, c.playerHit ? 0 : 57) << c.what;
        EXPECT_EQ(player->lives, c.lives) << c.what;
        EXPECT_EQ(bullet->alive, c.bulletStays) << c.what;
        EXPECT_EQ(bullet->cell != nullptr, c.bulletStays) << c.what;
        bullets->bossShot->reset();
    }
}

TEST_F(PlayHits, OnlyALiveBulletOfTheBossPoolHitsThePlayer)
{
    Bullet* shot = firePlayerShot(640.0f, 768.0f);
    Bullet* dead = bullets->bossShot->bullets[10].get();
    for (Mover* hit :
         {static_cast<Mover*>(shot), static_cast<Mover*>(dead), static_cast<Mover*>(player.get())}) {
        collision->hitPlayer(*bullets, *player, hit);
        EXPECT_EQ(player->state, PlayerState::inControl);
    }
    EXPECT_TRUE(shot->alive);
}

TEST_F(PlayHits, EveryShotTouchingTheBossCostsTwoPointsAndLeaves)
{
    enemies->boss = std::make_shared<Boss>(640.0f, 200.0f, 0);
    auto& boss = *enemies->boss;
    boss.image = std::make_shared<ImageElementEx>("", Size(300, 300));
    boss.image->segments.push_back(std::make_shared<LineSegment>(LineSegment{0, 150, 299, 150}));
    boss.hp = 2000;
    boss.updateCell(collision->shotGrid);

    Bullet* touching[] = {firePlayerShot(600.0f, 200.0f), firePlayerShot(640.0f, 195.0f),
                          firePlayerShot(700.0f, 207.0f)};
    Bullet* apart = firePlayerShot(640.0f, 240.0f);
    Bullet* bossBullet = fireBossBullet(640.0f, 200.0f);

    int passes = 0;
    while (Mover* hit = boss.findHit(collision->shotGrid)) {
        collision->hitBoss(*bullets, *enemies, hit);
        ASSERT_LE(++passes, 3);
    }
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(boss.hp, 1994);
    for (Bullet* shot : touching) {
        EXPECT_FALSE(shot->alive);
        EXPECT_EQ(shot->cell, nullptr);
    }
    EXPECT_TRUE(apart->alive);

    collision->hitBoss(*bullets, *enemies, bossBullet);
    EXPECT_EQ(boss.hp, 1994);
    EXPECT_TRUE(bossBullet->alive);
}

TEST_F(PlayHits, AHitOnTheBossPlaysTheHitSound)
{
    enemies->boss = std::make_shared<Boss>(640.0f, 200.0f, 0);
    const int hitSound = Sound::getInstance().getFiringSound(5);
    ASSERT_NE(hitSound, -1);
    platform::StopSoundMem(hitSound);

    collision->hitBoss(*bullets, *enemies, firePlayerShot(640.0f, 200.0f));
    EXPECT_EQ(platform::CheckSoundMem(hitSound), 1);
    collision->hitBoss(*bullets, *enemies, firePlayerShot(640.0f, 200.0f));
    EXPECT_EQ(platform::CheckSoundMem(hitSound), 1);
    platform::StopSoundMem(hitSound);
}

TEST_F(PlayHits, EveryHitStopsTheHitSoundAndPlaysItAgainFromItsStart)
{
    enemies->boss = std::make_shared<Boss>(640.0f, 200.0f, 0);
    const int hitSound = Sound::getInstance().getFiringSound(5);
    ASSERT_NE(hitSound, -1);
    const auto advance = [](int frames) {
        for (int i = 0; i < frames; ++i)
            platform::ScreenFlip();
    };
    const auto mixed = [] {
        return std::vector<float>(platform::LastMixedSamples().begin(), platform::LastMixedSamples().end());
    };
    platform::StopSoundMem(hitSound);
    advance(2);

    // The third frame of a play started on silence.
    collision->hitBoss(*bullets, *enemies, firePlayerShot(640.0f, 200.0f));
    advance(3);
    const std::vector<float> fresh = mixed();
    platform::StopSoundMem(hitSound);
    advance(2);

    // The fixture's hit sound is one second at 44.1 kHz: 735 samples a frame.
    collision->hitBoss(*bullets, *enemies, firePlayerShot(640.0f, 200.0f));
    advance(10);
    ASSERT_EQ(platform::CheckSoundMem(hitSound), 1);
    EXPECT_EQ(platform::GetCurrentPositionSoundMem(hitSound), 7350);
    collision->hitBoss(*bullets, *enemies, firePlayerShot(640.0f, 200.0f));
    advance(1);
    EXPECT_EQ(platform::GetCurrentPositionSoundMem(hitSound), 735) << "the play went back to its start";
    advance(2);
    EXPECT_TRUE(mixed() == fresh) << "the earlier play was stopped, not left sounding beside the new one";
    platform::StopSoundMem(hitSound);
    advance(2);
}

TEST_F(PlayHits, ShotsAbsorbedDuringTheIntroPushHitPointsBelowZeroUntilTheAttackStarts)
{
    enemies->boss = std::make_shared<Boss>(640.0f, -100.0f, 0);
    Boss& boss = *enemies->boss;
    // Past the glide, so the shots on the boss are inside the grid's area.
    for (int update = 0; update < 70; ++update)
        boss.update(collision->shotGrid);
    ASSERT_EQ(boss.state, BossState::intro);
    ASSERT_EQ(boss.hp, 0);
    boss.image = std::make_shared<ImageElementEx>("", Size(300, 300));
    boss.image->segments.push_back(std::make_shared<LineSegment>(LineSegment{0, 150, 299, 150}));

    // Three shots on the boss in one frame, as the game scene's loop takes them.
    const int y = static_cast<int>(boss.y);
    for (float x : {600.0f, 640.0f, 680.0f})
        firePlayerShot(x, static_cast<float>(y));
    int passes = 0;
    while (Mover* hit = boss.findHit(collision->shotGrid)) {
        collision->hitBoss(*bullets, *enemies, hit);
        ASSERT_LE(++passes, 3);
    }
    EXPECT_EQ(passes, 3) << "every shot is absorbed";
    EXPECT_EQ(boss.hp, -6);

    // Below zero the intro runs on: the phase is not over, and the attack starts with a full 2000.
    while (boss.state == BossState::intro) {
        boss.update(collision->shotGrid);
        ASSERT_EQ(boss.phase, 0);
        if (boss.state == BossState::intro) {
            ASSERT_EQ(boss.hp, -6) << "phase timer " << boss.phaseTimer;
        }
    }
    EXPECT_EQ(boss.state, BossState::attack);
    EXPECT_EQ(boss.hp, 2000);
    boss.update(collision->shotGrid);
    EXPECT_EQ(boss.phase, 0) << "the absorbed shots cost the attack nothing";
    EXPECT_EQ(boss.state, BossState::attack);
}

bool gridIsEmpty(CellList& grid)
{
    for (int i = 0; i < CellList::kCellCount; ++i) {
        if (grid.head(i).isLinked())
            return false;
    }
    return true;
}

TEST_F(PlayHits, ReleasingThePlayInTheSceneOrderLeavesNoLinkBehind)
{
    enemies->boss = std::make_shared<Boss>(640.0f, 200.0f, 0);
    enemies->boss->updateCell(collision->shotGrid);
    player->updateCell(collision->enemyGrid);
    for (int i = 0; i < 50; ++i) {
        fireBossBullet(100.0f + 20.0f * static_cast<float>(i), 300.0f);
        firePlayerShot(100.0f + 20.0f * static_cast<float>(i), 700.0f);
    }
    ASSERT_FALSE(gridIsEmpty(collision->enemyGrid));
    ASSERT_FALSE(gridIsEmpty(collision->shotGrid));

    bullets.reset();
    enemies.reset();
    player.reset();
    EXPECT_TRUE(gridIsEmpty(collision->enemyGrid));
    EXPECT_TRUE(gridIsEmpty(collision->shotGrid));
    collision.reset();
}

TEST_F(PlayHits, AGridReleasedFirstDetachesTheBodiesStillInIt)
{
    player->updateCell(collision->enemyGrid);
    fireBossBullet(300.0f, 300.0f);
    collision.reset();
    EXPECT_FALSE(player->cell->isLinked());
    // The bodies can still be released (under AddressSanitizer: without touching the freed heads).
    bullets.reset();
    player.reset();
}

} // namespace
