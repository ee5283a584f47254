// A whole play against a synthesised song, headless, with a player who holds the shot and keeps still.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>

#include "actor/Boss.h"
#include "actor/EnemyManager.h"
#include "actor/Player.h"
#include "analysis/Band.h"
#include "bullet/Bullet.h"
#include "danmaku/BulletManager.h"
#include "danmaku/Shot.h"
#include "music/MusicManager.h"
#include "support/PlayFolder.h"
#include "support/PlayRun.h"

namespace
{

TEST(PlayRun, AStillPlayerHoldingTheShotReachesTheThirdPhaseWhileEveryBandFires)
{
    enterPlayFolder(FixtureSong::energy);
    testsupport::PlayRun run("1-100000 Z");
    Play& play = *run.play;
    const Boss& boss = *play.enemyManager->getBoss();
    const Player& player = *play.player;

    // Danmaku steps in which each band fired.
    std::array<int, band::kCount> firings{};
    int frames = 0;
    int hits = 0;
    constexpr int kFrameLimit = 20000;
    while (boss.phase < 2 && frames < kFrameLimit) {
        const bool ended = run.frame();
        ++frames;
        // The game ends the play here when the last life is gone.
        if (ended)
            break;
        hits += player.justHit() ? 1 : 0;
        std::array<bool, band::kCount> fired{};
        for (const auto& bullet : play.bulletManager->bossShot->bullets) {
            if (bullet->alive && bullet->frameCount == 0 && bullet->band >= 0 && bullet->band < band::kCount)
                fired[static_cast<std::size_t>(bullet->band)] = true;
        }
        for (int j = 0; j < band::kCount; ++j)
            firings[j] += fired[j] ? 1 : 0;
    }
    std::printf("%d frames, phase %d, %d hits; firing steps per band: %d %d %d %d %d\n", frames, boss.phase,
                hits, firings[0], firings[1], firings[2], firings[3], firings[4]);

    EXPECT_GE(boss.phase, 2);
    EXPECT_EQ(play.musicManager->playCount, 1) << "the song started once, on the first attack frame";
    for (int j = 0; j < band::kCount; ++j)
        EXPECT_GT(firings[j], 0) << "band " << j;
}

} // namespace
