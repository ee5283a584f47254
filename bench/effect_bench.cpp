// One play frame of the effect manager at full load: 2000 live boss bullets, half of them on an even
// frame each update, so about a thousand afterimages are spawned and as many freed every frame.
#include <benchmark/benchmark.h>

#include <memory>

#include "actor/Boss.h"
#include "actor/EnemyManager.h"
#include "bullet/Bullet.h"
#include "bullet/BulletManager.h"
#include "danmaku/Shot.h"
#include "effect/EffectManager.h"
#include "platform/Runtime.h"
#include "platform/System.h"

namespace {

void fullLoadUpdate(benchmark::State& state)
{
    platform::RunOptions options;
    options.headless = true;
    platform::Configure(options);
    platform::Init();
    {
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
    }
    platform::End();
}
BENCHMARK(fullLoadUpdate)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
