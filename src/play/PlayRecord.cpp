// The play's state, field by field, for its hash and for comparing two plays.
#include "actor/Boss.h"
#include "actor/EnemyManager.h"
#include "actor/Player.h"
#include "analysis/SoundWave.h"
#include "bullet/Bullet.h"
#include "danmaku/BulletManager.h"
#include "danmaku/Shot.h"
#include "effect/CutIn.h"
#include "effect/CutInMagicLine.h"
#include "effect/CutInMask.h"
#include "effect/CutInObject.h"
#include "effect/Effect.h"
#include "effect/EffectManager.h"
#include "music/MusicManager.h"
#include "platform/system/System.h"
#include "play/Board.h"
#include "play/Play.h"
#include "play/PlayState.h"
#include "play/Result.h"
#include "play/StateNumber.h"

namespace
{

void recordObject(PlayState& state, const Object& object)
{
    state.add("x", object.x);
    state.add("y", object.y);
    state.add("centerX", object.centerX);
    state.add("centerY", object.centerY);
    state.add("speed", object.speed);
    state.add("angle", object.angle);
    state.add("drawAngle", object.drawAngle);
    state.add("exRate", object.exRate);
    state.add("width", object.width);
    state.add("height", object.height);
    state.add("blendMode", object.blendMode);
    state.add("blendParam", object.blendParam);
    state.add("frameCount", object.frameCount);
    state.add("alive", object.alive);
    state.add("indestructible", object.indestructible);
    state.add("orders", object.orders.size());
}

// The collision body: its integer position, radius and whether it has a node in a grid.
void recordMover(PlayState& state, const Mover& mover)
{
    state.add("cellX", mover.x);
    state.add("cellY", mover.y);
    state.add("radius", mover.radius);
    state.add("inGrid", mover.cell != nullptr);
}

void recordShot(PlayState& state, std::string_view name, const Shot& shot)
{
    state.scope(name);
    state.add("count", shot.count);
    state.add("threshold", shot.threshold);
    state.add("hitCount", shot.hitCount);
    int alive = 0;
    for (const auto& bullet : shot.bullets)
        alive += bullet->alive ? 1 : 0;
    state.add("alive", alive);
    // Dead bullets are cleared when they die and set afresh when fired: only the live ones are state.
    for (std::size_t i = 0; i < shot.bullets.size(); ++i) {
        const Bullet& bullet = *shot.bullets[i];
        if (!bullet.alive)
            continue;
        state.scope(name, static_cast<int>(i));
        recordObject(state, bullet);
        recordMover(state, bullet);
        state.add("sheet", bullet.sheet);
        state.add("colour", bullet.colour);
        state.add("tag", bullet.tag);
        state.add("band", bullet.band);
    }
}

// The mask is loaded afresh by every cut-in, so its handle number says nothing about the play: a mask
// element records only whether it holds the cut-in's mask.
void recordCutInElement(PlayState& state, std::string_view name, const CutInObject* element, int maskHandle)
{
    state.scope(name);
    state.add("present", element != nullptr);
    if (!element)
        return;
    recordObject(state, *element);
    if (maskHandle >= 0 && element->graphHandle == maskHandle)
        state.add("graphHandle", std::string_view("mask"));
    else
        state.add("graphHandle", element->graphHandle);
}

} // namespace

void Play::record(PlayState& state) const
{
    const platform::RandState random = platform::GetRandState();
    state.scope("random");
    state.add("seed", random.seed);
    state.add("draws", random.draws);

    state.scope("player");
    state.add("present", player != nullptr);
    if (player) {
        recordObject(state, *player);
        recordMover(state, *player);
        state.add("state", stateNumber(player->state));
        state.add("lives", player->lives);
        state.add("bodyFrame", player->bodyFrame);
        state.add("direction", player->direction);
        state.add("animState", stateNumber(player->animState));
        state.add("animCount", player->animCount);
        state.add("invincibleCount", player->invincibleCount);
    }

    const Boss* boss = enemyManager ? enemyManager->boss.get() : nullptr;
    state.scope("boss");
    state.add("present", boss != nullptr);
    if (boss) {
        recordObject(state, *boss);
        recordMover(state, *boss);
        state.add("state", stateNumber(boss->state));
        state.add("bossIndex", boss->bossIndex);
        state.add("danmakuIndex", boss->danmakuIndex);
        state.add("phase", boss->phase);
        state.add("maxHp", boss->maxHp);
        state.add("hp", boss->hp);
        state.add("phaseTimer", boss->phaseTimer);
    }

    state.scope("bullets");
    state.add("present", bulletManager != nullptr);
    if (bulletManager) {
        recordShot(state, "playerShot", *bulletManager->playerShot);
        recordShot(state, "bossShot", *bulletManager->bossShot);
    }

    state.scope("music");
    state.add("present", musicManager != nullptr);
    if (musicManager) {
        state.add("playCount", musicManager->playCount);
        const SoundWave& wave = *musicManager->soundWave;
        state.scope("analysis");
        state.add("riseCount", wave.riseCount);
        state.add("spectrum", wave.spectrum);
        state.add("previous", wave.previous);
        state.add("peakRise", wave.peakRise);
        state.add("tracking", wave.tracking);
        state.add("restartRequest", wave.restartRequest);
    }

    state.scope("effects");
    state.add("present", effectManager != nullptr);
    if (effectManager) {
        for (std::size_t i = 0; i < effectManager->effects.size(); ++i) {
            const Effect& effect = *effectManager->effects[i];
            if (effect.state == EffectState::free)
                continue;
            state.scope("effects", static_cast<int>(i));
            state.add("state", stateNumber(effect.state));
            state.add("graphHandle", effect.graphHandle);
            recordObject(state, effect);
        }
    }

    state.scope("cutIn");
    state.add("present", cutIn != nullptr);
    if (cutIn) {
        state.add("active", cutIn->active);
        state.add("duration", cutIn->duration);
        state.add("counter", cutIn->counter);
        state.add("text", cutIn->text);
        recordCutInElement(state, "cutIn.magicCircle", cutIn->magicCircle.get(), cutIn->maskHandle);
        recordCutInElement(state, "cutIn.upperLine", cutIn->upperLine.get(), cutIn->maskHandle);
        recordCutInElement(state, "cutIn.lowerLine", cutIn->lowerLine.get(), cutIn->maskHandle);
        recordCutInElement(state, "cutIn.upperMask", cutIn->upperMask.get(), cutIn->maskHandle);
        recordCutInElement(state, "cutIn.lowerMask", cutIn->lowerMask.get(), cutIn->maskHandle);
    }

    state.scope("panels");
    state.add("boardCount", board ? board->count : -1);
    state.add("resultCount", result ? result->count : -1);
}

std::uint64_t Play::stateHash() const
{
    PlayState state;
    record(state);
    return state.hash();
}
