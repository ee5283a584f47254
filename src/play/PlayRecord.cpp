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
#include "play/PictureKinds.h"
#include "play/Play.h"
#include "play/PlayState.h"
#include "play/RecordedFields.h"
#include "play/Result.h"

namespace
{

// A part of the play under its own name: whether the play has it, then its fields.
template <typename Part, typename Fields>
void recordPart(PlayState& state, std::string_view name, const Part* part, const Fields& fields)
{
    state.scope(name);
    // Added for a missing part too, so that a play without the part differs from one that has it,
    // and not only by the fields left out.
    state.add("present", part != nullptr);
    if (part)
        addFields(state, *part, fields);
}

// Adds the pool's own fields and its live count under the bare name, then each live bullet under
// its slot.
void recordShot(PlayState& state, std::string_view name, const Shot& shot)
{
    state.scope(name);
    addFields(state, shot, recorded::kShot);
    int alive = 0;
    for (const auto& bullet : shot.bullets)
        alive += bullet->alive ? 1 : 0;
    state.add("alive", alive);
    // Dead bullets are cleared when they die and set afresh when fired: only the live ones are state.
    for (std::size_t i = 0; i < shot.bullets.size(); ++i) {
        const Bullet& bullet = *shot.bullets[i];
        if (!bullet.alive)
            continue;
        // Slots keep their gaps: with only bullets 0 and 3 alive, the scopes are name[0] and
        // name[3].
        state.scope(name, static_cast<int>(i));
        addFields(state, bullet, recorded::kBullet);
    }
}

void recordCutInElement(PlayState& state, std::string_view name, const CutInObject* element,
                        const PictureKinds& pictures)
{
    // Leaves the scope of name open, so that the picture's kind added below is filed under the
    // same element.
    recordPart(state, name, element, recorded::kCutInObject);
    if (element)
        state.add("graphHandle", pictures.of(element->graphHandle));
}

} // namespace

// The order of the calls is part of the hash: moving, adding or dropping one changes it for every
// play, and hashes stored before no longer match. Objects not built yet are null and recorded as
// absent, but a built bullet manager must have both its shots, and a built music manager its sound
// wave.
void Play::record(PlayState& state) const
{
    // Two plays alike in all but the generator would part at the next random number drawn.
    const platform::RandState random = platform::GetRandState();
    state.scope("random");
    addFields(state, random, recorded::kRandState);

    recordPart(state, "player", player.get(), recorded::kPlayer);
    // No enemy manager and a manager without a boss are recorded alike, as an absent boss.
    recordPart(state, "boss", enemyManager ? enemyManager->boss.get() : nullptr, recorded::kBoss);

    state.scope("bullets");
    state.add("present", bulletManager != nullptr);
    if (bulletManager) {
        recordShot(state, "playerShot", *bulletManager->playerShot);
        recordShot(state, "bossShot", *bulletManager->bossShot);
    }

    recordPart(state, "music", musicManager.get(), recorded::kMusicManager);
    if (musicManager) {
        state.scope("analysis");
        addFields(state, *musicManager->soundWave, recorded::kSoundWave);
    }

    // Pictures by their kind, never by their handle numbers, which follow the order they were loaded in;
    // the mask is loaded afresh by every cut-in.
    const PictureKinds pictures(cutIn ? cutIn->maskHandle : -1);
    state.scope("effects");
    state.add("present", effectManager != nullptr);
    if (effectManager) {
        for (std::size_t i = 0; i < effectManager->effects.size(); ++i) {
            const Effect& effect = *effectManager->effects[i];
            if (effect.state == EffectState::free)
                continue;
            // Reopens the scope with the slot number, so that the same effect in another slot
            // makes another state.
            state.scope("effects", static_cast<int>(i));
            addFields(state, effect, recorded::kEffect);
            state.add("graphHandle", pictures.of(effect.graphHandle));
        }
    }

    recordPart(state, "cutIn", cutIn.get(), recorded::kCutIn);
    if (cutIn) {
        // Each element may be missing on its own while the cut-in exists; it is then recorded as
        // not present.
        recordCutInElement(state, "cutIn.magicCircle", cutIn->magicCircle.get(), pictures);
        recordCutInElement(state, "cutIn.upperLine", cutIn->upperLine.get(), pictures);
        recordCutInElement(state, "cutIn.lowerLine", cutIn->lowerLine.get(), pictures);
        recordCutInElement(state, "cutIn.upperMask", cutIn->upperMask.get(), pictures);
        recordCutInElement(state, "cutIn.lowerMask", cutIn->lowerMask.get(), pictures);
    }

    state.scope("panels");
    // -1 stands for a panel not built; a new board counts from 0, so the two differ.
    state.add("boardCount", board ? board->count : -1);
    state.add("resultCount", result ? result->count : -1);
}

std::uint64_t Play::stateHash() const
{
    // Keeps nothing beside the running hash, which spares building a name for every field.
    PlayState state;
    record(state);
    return state.hash();
}
