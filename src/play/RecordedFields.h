#pragma once

#include <tuple>

#include "actor/Boss.h"
#include "actor/EnemyManager.h"
#include "actor/Player.h"
#include "analysis/SoundWave.h"
#include "bullet/Bullet.h"
#include "danmaku/BulletManager.h"
#include "danmaku/Shot.h"
#include "effect/CutIn.h"
#include "effect/CutInObject.h"
#include "effect/Effect.h"
#include "effect/EffectManager.h"
#include "music/MusicManager.h"
#include "object/Mover.h"
#include "object/Object.h"
#include "platform/system/System.h"
#include "play/Board.h"
#include "play/FieldList.h"
#include "play/Result.h"
#include "play/StateNumber.h"

// Per kind of the play, every member in the order its record adds it to the state hash (a replay recorded
// before a change of order no longer verifies). A kind derived from another takes its base's list whole.
namespace recorded
{

inline constexpr std::tuple kObject{
    Field{"x", &Object::x},
    Field{"y", &Object::y},
    Field{"centerX", &Object::centerX},
    Field{"centerY", &Object::centerY},
    Field{"speed", &Object::speed},
    Field{"angle", &Object::angle},
    Field{"drawAngle", &Object::drawAngle},
    Field{"exRate", &Object::exRate},
    Field{"width", &Object::width},
    Field{"height", &Object::height},
    Field{"blendMode", &Object::blendMode},
    Field{"blendParam", &Object::blendParam},
    Field{"frameCount", &Object::frameCount},
    Field{"alive", &Object::alive},
    Field{"indestructible", &Object::indestructible},
    // The orders by their number: each is a closure over its object.
    FieldAs{"orders", &Object::orders, [](const auto& orders) { return orders.size(); }},
};

// The collision body: its integer position, radius and whether it has a node in a grid.
inline constexpr std::tuple kMover{
    Field{"cellX", &Mover::x},
    Field{"cellY", &Mover::y},
    Field{"radius", &Mover::radius},
    FieldAs{"inGrid", &Mover::cell, [](const auto& cell) { return cell != nullptr; }},
};

inline constexpr auto kPlayer = std::tuple_cat(
    kObject, kMover,
    std::tuple{
        FieldAs{"state", &Player::state, [](auto value) { return stateNumber(value); }},
        Field{"lives", &Player::lives},
        Field{"bodyFrame", &Player::bodyFrame},
        Field{"direction", &Player::direction},
        FieldAs{"animState", &Player::animState, [](auto value) { return stateNumber(value); }},
        Field{"animCount", &Player::animCount},
        Field{"invincibleCount", &Player::invincibleCount},
        // The hit shape, the same picture in every play.
        Skipped{&Player::hitImage},
    });

inline constexpr auto kBoss =
    std::tuple_cat(kObject, kMover,
                   std::tuple{
                       FieldAs{"state", &Boss::state, [](auto value) { return stateNumber(value); }},
                       Field{"bossIndex", &Boss::bossIndex},
                       Field{"danmakuIndex", &Boss::danmakuIndex},
                       Field{"phase", &Boss::phase},
                       Field{"maxHp", &Boss::maxHp},
                       Field{"hp", &Boss::hp},
                       Field{"phaseTimer", &Boss::phaseTimer},
                       // The sprite, chosen by bossIndex.
                       Skipped{&Boss::image},
                   });

inline constexpr auto kBullet = std::tuple_cat(kObject, kMover,
                                               std::tuple{
                                                   Field{"sheet", &Bullet::sheet},
                                                   Field{"colour", &Bullet::colour},
                                                   Field{"tag", &Bullet::tag},
                                                   Field{"band", &Bullet::band},
                                                   // The sheet, chosen by sheet.
                                                   Skipped{&Bullet::image},
                                               });

inline constexpr std::tuple kShot{
    Field{"count", &Shot::count},
    Field{"threshold", &Shot::threshold},
    Field{"hitCount", &Shot::hitCount},
    // Added by hand: the number alive, then each live bullet under its index in the pool.
    Skipped{&Shot::bullets},
};

// Both pools are added by hand, each under its own name.
inline constexpr std::tuple kBulletManager{
    Skipped{&BulletManager::playerShot},
    Skipped{&BulletManager::bossShot},
};

// The boss is added by hand, under its own name.
inline constexpr std::tuple kEnemyManager{
    Skipped{&EnemyManager::boss},
};

inline constexpr std::tuple kSoundWave{
    Field{"riseCount", &SoundWave::riseCount}, Field{"spectrum", &SoundWave::spectrum},
    Field{"previous", &SoundWave::previous},   Field{"peakRise", &SoundWave::peakRise},
    Field{"tracking", &SoundWave::tracking},   Field{"restartRequest", &SoundWave::restartRequest},
};

inline constexpr std::tuple kMusicManager{
    Field{"playCount", &MusicManager::playCount},
    // The song's place in this player's library; the replay names the song itself.
    Skipped{&MusicManager::musicNumber},
    // Added by hand, under its own name.
    Skipped{&MusicManager::soundWave},
};

inline constexpr auto kEffect = std::tuple_cat(
    std::tuple{
        FieldAs{"state", &Effect::state, [](auto value) { return stateNumber(value); }},
        // Added by hand after the object's fields: the picture by its kind (play/PictureKinds.h).
        Skipped{&Effect::graphHandle},
    },
    kObject);

// The pool is added by hand: each effect in use under its index.
inline constexpr std::tuple kEffectManager{
    Skipped{&EffectManager::effects},
};

inline constexpr std::tuple kCutIn{
    Field{"active", &CutIn::active},
    Field{"duration", &CutIn::duration},
    Field{"counter", &CutIn::counter},
    Field{"text", &CutIn::text},
    // Loaded afresh by every cut-in: its number says nothing about the play.
    Skipped{&CutIn::maskHandle},
    // The elements are added by hand, each under its own name.
    Skipped{&CutIn::magicCircle},
    Skipped{&CutIn::upperLine},
    Skipped{&CutIn::lowerLine},
    Skipped{&CutIn::upperMask},
    Skipped{&CutIn::lowerMask},
};

// The element's picture is added by hand, by its kind (play/PictureKinds.h): a mask element's by whether
// it holds the cut-in's mask.
inline constexpr auto kCutInObject = std::tuple_cat(kObject, std::tuple{Skipped{&CutInObject::graphHandle}});

inline constexpr std::tuple kRandState{
    Field{"seed", &platform::RandState::seed},
    Field{"draws", &platform::RandState::draws},
};

// The panels' counts are added by hand, each -1 for a play that has not built its panel yet.
inline constexpr std::tuple kBoard{
    Skipped{&Board::count},
};

inline constexpr std::tuple kResult{
    Skipped{&Result::count},
    // What became of the play's record in the record store: not the play.
    Skipped{&Result::newRecord},
    Skipped{&Result::recordFault},
    // Where the play's replay went and whether a replay is watched: the panel's words, not the play.
    Skipped{&Result::savedReplay},
    Skipped{&Result::watching},
};

} // namespace recorded
