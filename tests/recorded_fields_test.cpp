// The lists of recorded fields against the kinds they name: every member that a kind's construction sets is
// in its kind's list, added or skipped by name, so that a member added to a kind cannot stay out of the state
// hash unnoticed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <tuple>
#include <vector>

#include "effect/CutInMagicLine.h"
#include "effect/CutInMask.h"
#include "play/RecordedFields.h"
#include "support/HeadlessSession.h"

namespace
{

auto* const program = testsupport::ProgramSession::install();

// Marks the bytes of the member within kind.
template <typename Kind, typename Owner, typename Member>
void markMember(std::vector<bool>& listed, const Kind& kind, Member Owner::*member)
{
    const Owner& owner = kind;
    const auto offset = static_cast<std::size_t>(reinterpret_cast<const unsigned char*>(&(owner.*member)) -
                                                 reinterpret_cast<const unsigned char*>(&kind));
    std::fill_n(listed.begin() + static_cast<std::ptrdiff_t>(offset), sizeof(Member), true);
}

// The offsets of the bytes of a Kind that its construction sets and that no field of the list covers. The
// kind is built over storage filled with each of four bytes in turn: a byte that keeps the fill every time
// is padding, which a sizeof could not tell from a member that fills it.
template <typename Kind, typename Fields>
std::vector<std::size_t> unlistedBytes(const Fields& fields, const std::function<Kind*(void*)>& make)
{
    std::vector<bool> written(sizeof(Kind));
    std::vector<bool> listed(sizeof(Kind));
    for (const unsigned char fill : {0x00, 0xff, 0x5a, 0xa5}) {
        void* storage = ::operator new (sizeof(Kind), std::align_val_t{alignof(Kind)});
        // Volatile, so that the compiler does not drop the fill as dead ahead of the constructor.
        auto* filled = static_cast<volatile unsigned char*>(storage);
        for (std::size_t i = 0; i < sizeof(Kind); ++i)
            filled[i] = fill;
        Kind* kind = make(storage);
        const auto* bytes = reinterpret_cast<const unsigned char*>(kind);
        for (std::size_t i = 0; i < sizeof(Kind); ++i)
            written[i] = written[i] || bytes[i] != fill;
        std::apply([&](const auto&... field) { (markMember(listed, *kind, field.member), ...); }, fields);
        kind->~Kind();
        ::operator delete (storage, std::align_val_t{alignof(Kind)});
    }
    std::vector<std::size_t> unlisted;
    for (std::size_t i = 0; i < sizeof(Kind); ++i) {
        if (written[i] && !listed[i])
            unlisted.push_back(i);
    }
    return unlisted;
}

// Default-initialised: value-initialising a kind without a constructor of its own would zero its padding.
template <typename Kind> Kind* makeAt(void* storage)
{
    return new (storage) Kind;
}

// What a kind holds besides its members: a pointer to the virtual table of each polymorphic base, and an
// Object's weak pointer to itself.
constexpr std::size_t kVtable = sizeof(void*);
constexpr std::size_t kSelf = sizeof(std::weak_ptr<Object>);

TEST(RecordedFields, EveryMemberOfARecordedKindIsInItsList)
{
    struct Case {
        const char* kind;
        std::vector<std::size_t> unlisted;
        // The bytes set besides the listed members: virtual tables, weak self pointers and private members.
        std::size_t expected;
    };
    const std::size_t bodyExtras = 2 * kVtable + kSelf;
    const std::size_t effectExtras = kVtable + kSelf;
    const Case cases[] = {
        {"Player", unlistedBytes<Player>(recorded::kPlayer, makeAt<Player>), bodyExtras},
        {"Boss",
         unlistedBytes<Boss>(recorded::kBoss, [](void* at) { return new (at) Boss(640.0f, 200.0f, 0); }),
         bodyExtras},
        {"Bullet", unlistedBytes<Bullet>(recorded::kBullet, makeAt<Bullet>), bodyExtras},
        {"Shot", unlistedBytes<Shot>(recorded::kShot, makeAt<Shot>), kVtable},
        {"BulletManager", unlistedBytes<BulletManager>(recorded::kBulletManager, makeAt<BulletManager>),
         kVtable},
        {"EnemyManager", unlistedBytes<EnemyManager>(recorded::kEnemyManager, makeAt<EnemyManager>), kVtable},
        // The song's two handles.
        {"SoundWave", unlistedBytes<SoundWave>(recorded::kSoundWave, makeAt<SoundWave>),
         kVtable + 2 * sizeof(int)},
        // The song's handle.
        {"MusicManager",
         unlistedBytes<MusicManager>(recorded::kMusicManager,
                                     [](void* at) { return new (at) MusicManager(0, -1, -1); }),
         kVtable + sizeof(int)},
        {"Effect", unlistedBytes<Effect>(recorded::kEffect, makeAt<Effect>), effectExtras},
        // The pool's free-slot bits and first free word, which follow the effects' states.
        {"EffectManager", unlistedBytes<EffectManager>(recorded::kEffectManager, makeAt<EffectManager>),
         kVtable + (EffectManager::poolSize + 63) / 64 * sizeof(std::uint64_t) + sizeof(int)},
        {"CutIn", unlistedBytes<CutIn>(recorded::kCutIn, makeAt<CutIn>), 0},
        // The cut-in's elements are recorded as the element they derive from.
        {"CutInObject", unlistedBytes<CutInObject>(recorded::kCutInObject, makeAt<CutInObject>),
         effectExtras},
        {"CutInMagicLine", unlistedBytes<CutInMagicLine>(recorded::kCutInObject, makeAt<CutInMagicLine>),
         effectExtras},
        {"CutInMask", unlistedBytes<CutInMask>(recorded::kCutInObject, makeAt<CutInMask>), effectExtras},
        {"RandState", unlistedBytes<platform::RandState>(recorded::kRandState, makeAt<platform::RandState>),
         0},
        {"Board", unlistedBytes<Board>(recorded::kBoard, makeAt<Board>), kVtable},
        {"Result", unlistedBytes<Result>(recorded::kResult, makeAt<Result>), kVtable},
    };
    for (const auto& [kind, unlisted, expected] : cases) {
        std::string offsets;
        for (const std::size_t offset : unlisted)
            offsets += " " + std::to_string(offset);
        EXPECT_EQ(unlisted.size(), expected)
            << kind << ": a member is missing from its list in play/RecordedFields.h; bytes set at offsets"
            << offsets << " are in no listed field";
    }
}

} // namespace
