// The per-frame cost of the play's presentation: the effect manager at full load (2000 live boss bullets,
// half of them on an even frame each update, so about a thousand afterimages spawned and as many freed
// every frame) and a frame of the cut-in with its band open (masked drawing).
#include <benchmark/benchmark.h>

#include <memory>

#include "actor/Boss.h"
#include "actor/EnemyManager.h"
#include "bullet/Bullet.h"
#include "danmaku/BulletManager.h"
#include "danmaku/Shot.h"
#include "effect/CutIn.h"
#include "effect/CutInObject.h"
#include "effect/EffectManager.h"
#include "platform/frame/Frame.h"
#include "platform/system/Runtime.h"
#include "platform/video/Graphics.h"

namespace
{

// Opens the headless platform once for every benchmark: the registries keep their handles for the whole
// program, so the platform must not be closed between benchmarks.
template <typename Body> void onHeadlessPlatform(Body body)
{
    static const bool opened = [] {
        platform::RunOptions options;
        options.headless = true;
        platform::Configure(options);
        return platform::Init() == 0;
    }();
    if (opened) {
        body();
    }
}

void fullLoadUpdate(benchmark::State& state)
{
    onHeadlessPlatform([&] {
        EnemyManager enemies;
        enemies.boss = std::make_shared<Boss>(640.0f, 200.0f, 0);
        enemies.boss->state = 2;
        enemies.boss->hp = 2000;
        BulletManager bullets;
        for (int slot = 0; slot < Shot::kPoolSize; ++slot) {
            Bullet& bullet = *bullets.bossShot->bullets[slot];
            bullet.alive = true;
            bullet.x = static_cast<float>(slot % 1280);
            bullet.y = static_cast<float>(slot % 960);
            bullet.frameCount = slot % 2;
        }
        EffectManager manager;
        for (auto _ : state) {
            manager.update(enemies, bullets);
            for (const std::shared_ptr<Bullet>& bullet : bullets.bossShot->bullets) {
                ++bullet->frameCount;
            }
        }
    });
}
BENCHMARK(fullLoadUpdate)->Unit(benchmark::kMicrosecond);

void cutInFrame(benchmark::State& state)
{
    onHeadlessPlatform([&] {
        EnemyManager enemies;
        enemies.boss = std::make_shared<Boss>(640.0f, 200.0f, 0);
        enemies.boss->state = 1;
        enemies.boss->phaseTimer = 140;
        enemies.boss->danmakuIndex = 3;
        CutIn cutIn;
        cutIn.update(enemies);
        enemies.boss->phaseTimer = 141;
        // Past the masks' glide: the band is open.
        for (int frame = 0; frame < 40; ++frame) {
            cutIn.update(enemies);
        }
        for (auto _ : state) {
            // As in a real cut-in, the name grows every frame and the circle turns every third.
            cutIn.counter = (cutIn.counter + 1) % 82;
            cutIn.magicCircle->update();
            cutIn.draw();
            platform::ScreenFlip();
            platform::ClearDrawScreen();
        }
    });
}
BENCHMARK(cutInFrame)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
