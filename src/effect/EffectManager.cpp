/*
 * Draws decorative sprites from a fixed pool whose free slots are tracked in a bitmap, one set bit
 * for each free effect. Every update first spawns the boss's circle and the bullets' afterimages,
 * then advances the active effects and returns the ended ones to the pool. Spawning takes a slot
 * with findFree, fills it in, marks it active and appends the orders that drive it from then on.
 * When the pool is full the new effect is skipped, and nothing else is affected.
 */
#include "effect/EffectManager.h"

#include "settings/Settings.h"

#include <bit>

#include "actor/Boss.h"
#include "actor/EnemyManager.h"
#include "actor/JudgeBossDeath.h"
#include "bullet/Bullet.h"
#include "danmaku/BulletManager.h"
#include "danmaku/Shot.h"
#include "effect/Effect.h"
#include "object/ObjectOrder.h"
#include "platform/video/Graphics.h"
#include "resource/Image.h"
#include "resource/ImageBullet.h"

namespace
{

// The boss's phase timer value at which its magic circle opens (it has arrived at its place by then).
constexpr int kCircleFrame = 80;

} // namespace

EffectManager::EffectManager()
{
    effects.reserve(poolSize);
    for (int i = 0; i < poolSize; ++i) {
        effects.push_back(std::make_shared<Effect>());
        markFree(i);
    }
    firstFreeWord = 0;
}

// Answers the lowest free index, or -1 when there is none. No word before firstFreeWord has a free
// bit, so the search starts there: if word 1 has bit 3 as its lowest set bit, the answer is 67.
// The slot is not claimed, so the caller must call markActive before the next search.
int EffectManager::findFree()
{
    while (firstFreeWord < wordCount) {
        const std::uint64_t word = freeBits[firstFreeWord];
        if (word != 0) {
            return firstFreeWord * 64 + std::countr_zero(word);
        }
        // The advance is kept between calls, so full words are not searched again until markFree
        // moves the start back.
        ++firstFreeWord;
    }
    return -1;
}

void EffectManager::markActive(int index)
{
    // firstFreeWord stays put even if this empties its word; the next findFree steps past it.
    freeBits[index / 64] &= ~(std::uint64_t{1} << (index % 64));
}

void EffectManager::markFree(int index)
{
    freeBits[index / 64] |= std::uint64_t{1} << (index % 64);
    // Without this a slot freed in an earlier word would be missed by findFree, which only
    // searches forward.
    if (index / 64 < firstFreeWord) {
        firstFreeWord = index / 64;
    }
}

bool EffectManager::update(EnemyManager& enemies, BulletManager& bullets)
{
    const std::shared_ptr<Boss> boss = enemies.getBoss();
    if (boss && boss->state == BossState::intro && boss->phaseTimer == kCircleFrame) {
        spawnMagicCircle(boss);
    }
    for (const std::shared_ptr<Bullet>& bullet : bullets.bossShot->bullets) {
        // Each live boss bullet leaves an afterimage on its even frames, 0, 2, 4 and so on, which
        // halves the demand on the pool.
        if (bullet->alive && bullet->frameCount % 2 == 0) {
            spawnAfterimage(*bullet);
        }
    }
    // Comes after the spawning, so new effects run their orders at once, and the slots freed here
    // serve the next update.
    advance();
    return true;
}

void EffectManager::spawnMagicCircle(const std::shared_ptr<Boss>& boss)
{
    const int index = findFree();
    if (index < 0) {
        return;
    }
    const std::shared_ptr<Effect>& effect = effects[index];
    effect->x = boss->getX();
    effect->y = boss->getY();
    effect->centerX = 200;
    effect->centerY = 160;
    effect->exRate = 0.0;
    effect->drawAngle = 0.0;
    // Set together with the active state, because advance retires an active effect that is not
    // alive.
    effect->alive = true;
    effect->state = EffectState::active;
    markActive(index);
    effect->graphHandle = Image::getInstance().effectImage->handle;
    effect->blendMode = platform::DX_BLENDMODE_ALPHA;
    effect->blendParam = 255;

    ObjectOrder& grow = appendOrder(*effect);
    grow.setJudgeNone();
    grow.setOrderPhyExRate(0.0, 1.0);
    ObjectOrder& turn = appendOrder(*effect);
    turn.setJudgeNone();
    turn.setOrderRota();
    // Growing and turning begin at once, while this order and the next two wait for the boss's
    // death. The fade and the erase are both given 30, so change them together.
    ObjectOrder& fade = appendOrder(*effect);
    setJudgeBossDeath(fade, boss);
    fade.setOrderTransparency(30, effect);
    ObjectOrder& swell = appendOrder(*effect);
    setJudgeBossDeath(swell, boss);
    swell.setOrderPhyExRate(1.0, 1.5);
    ObjectOrder& erase = appendOrder(*effect);
    setJudgeBossDeath(erase, boss);
    erase.setOrderErase(30);
}

void EffectManager::spawnAfterimage(const Bullet& bullet)
{
    const int index = findFree();
    if (index < 0) {
        return;
    }
    const int graph = ImageBullet::getInstance().sheets[bullet.sheet]->handles[bullet.colour];
    float width = 0.0f;
    float height = 0.0f;
    platform::GetGraphSizeF(graph, &width, &height);

    const std::shared_ptr<Effect>& effect = effects[index];
    effect->x = bullet.x;
    effect->y = bullet.y;
    effect->exRate = 1.0;
    // The pivot is the middle of the picture, (16, 16) for one of 32 by 32, so the afterimage lies
    // centred on the bullet's position.
    effect->centerX = width * 0.5f;
    effect->centerY = height * 0.5f;
    effect->drawAngle = bullet.getDrawAngle();
    effect->alive = true;
    effect->state = EffectState::active;
    markActive(index);
    effect->graphHandle = graph;
    effect->blendMode = platform::DX_BLENDMODE_ALPHA;
    effect->blendParam = 100;

    // Neither order waits for a condition, and both are given 10, so the fade and the removal
    // belong together.
    ObjectOrder& fade = appendOrder(*effect);
    fade.setJudgeNone();
    fade.setOrderTransparency(10, effect);
    ObjectOrder& erase = appendOrder(*effect);
    erase.setJudgeNone();
    erase.setOrderErase(10);
}

void EffectManager::advance()
{
    for (int i = 0; i < poolSize; ++i) {
        Effect& effect = *effects[i];
        if (effect.state == EffectState::active) {
            effect.runOrders();
            if (!effect.alive) {
                effect.state = EffectState::finished;
            }
        }
        // Deliberately not an else branch: an effect that ended just above is cleared and freed in
        // the same pass. Clearing comes first because spawning only appends orders and would
        // otherwise add to the old ones.
        if (effect.state == EffectState::finished) {
            effect.clear();
            effect.state = EffectState::free;
            markFree(i);
        }
    }
}

void EffectManager::draw()
{
    // Reduced flashing draws the afterimages and the magic circle at half their opacity; the effects
    // themselves (and so the play) stay as they are.
    const bool dimmed = Settings::current().reducedFlashing;
    for (const std::shared_ptr<Effect>& effect : effects) {
        if (effect->state != EffectState::active) {
            continue;
        }
        // Whole-number halving: an afterimage goes from 100 to 50 and the circle from 255 to 127,
        // without changing the stored value that the fade works on.
        platform::SetDrawBlendMode(effect->blendMode, dimmed ? effect->blendParam / 2 : effect->blendParam);
        platform::DrawRotaGraph2F(effect->x, effect->y, effect->centerX, effect->centerY, effect->exRate,
                                  effect->drawAngle * kTwoPi, effect->graphHandle, true, false);
        platform::SetDrawBlendMode(platform::DX_BLENDMODE_NOBLEND, 0);
    }
}
