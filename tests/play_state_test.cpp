// The play's state hash and its field hashes, whose values every recorded replay holds: the values of a fixed
// set of fields as the replays made so far have them, and a state kept by name giving them whether its
// bytes are hashed at once or a share at a time, fresh or taken again.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "play/PlayState.h"

namespace
{

using Fields = std::vector<std::pair<std::string, std::uint64_t>>;

// What the fields below hash to, as the replays recorded so far have it.
constexpr std::uint64_t kHash = 0xa3a5879140eb2323ull;

// Fields of every kind of value, before any scope and in scopes with and without an index, a field that the
// second object alone has, two scopes and fields that make one name, and a scope named again later.
void addFields(PlayState& state, bool withLate = true)
{
    state.add("seed", 7u);
    state.scope("player");
    state.add("x", 1.5f);
    state.add("alive", true);
    state.add("orders", std::size_t{3});
    state.add("text", std::string("LEVEL 3"));
    // Longer than a length of one byte.
    state.add("long", std::string(300, 'q'));
    state.add("empty", std::string());
    state.scope("bossShot");
    state.add("alive", 2);
    for (int i : {4, 9}) {
        state.scope("bossShot", i);
        state.add("x", static_cast<float>(i) * 0.25f);
        state.add("colour", i);
        if (i == 9 && withLate)
            state.add("late", -1.0);
    }
    state.scope("a.b");
    state.add("c", 1);
    state.scope("a");
    state.add("b.c", 2);
    state.scope("");
    state.add("x", std::string_view("mask"));
    state.scope("player");
    state.add("x", 2.5f);
}

const Fields kByName = {
    {"seed", 0x2f332fc239810612ull},
    {"player.x", 0x42059076486c3700ull},
    {"player.alive", 0xc30144d8ea5522a3ull},
    {"player.orders", 0xc52baad2185531baull},
    {"player.text", 0x405835688d00d02dull},
    {"player.long", 0x7ad6ef57e71751b6ull},
    {"player.empty", 0xb18e3186e4a1cd71ull},
    {"bossShot.alive", 0x4f188bebe88db4e7ull},
    {"bossShot.x", 0x15c31f827f103895ull},
    {"bossShot.colour", 0x67965a9d6af068b5ull},
    {"bossShot.late", 0xa74a96ebb7692939ull},
    {"a.b.c", 0x30de8699eeace6b6ull},
    {"x", 0xe52618d353076d39ull},
};

TEST(PlayState, EachKindHashesTheFieldsAsRecordedReplaysHaveThem)
{
    PlayState nothing;
    addFields(nothing);
    EXPECT_EQ(nothing.hash(), kHash);

    PlayState each(PlayState::Keep::eachField);
    addFields(each);
    EXPECT_EQ(each.hash(), kHash);
    const Fields eachField = {
        {"seed", 0x9f3efe8260e430a6ull},
        {"player.x", 0x80330b58b29024fcull},
        {"player.alive", 0x529a2ddc8ff5355full},
        {"player.orders", 0x1f0b95030497708eull},
        {"player.text", 0xbebd3aa33c6d0c99ull},
        {"player.long", 0x8560c6648481e442ull},
        {"player.empty", 0xa8c7f832281a39c5ull},
        {"bossShot.alive", 0xbf4efa695e42faf3ull},
        {"bossShot[4].x", 0x810c8b58b348ef3cull},
        {"bossShot[4].colour", 0xff44527a0aae7415ull},
        {"bossShot[9].x", 0x7f904258b2062121ull},
        {"bossShot[9].colour", 0xdf3456930d4fa9c8ull},
        {"bossShot[9].late", 0xff014ef9f8c1ce70ull},
        {"a.b.c", 0xdf5ef6505ba1c540ull},
        {"a.b.c", 0xbf4efa695e42faf3ull},
        {"x", 0x529639a906c3ce5dull},
        {"player.x", 0x7eed2258b17b8971ull},
    };
    EXPECT_EQ(each.fields(), eachField);

    PlayState byName(PlayState::Keep::byName);
    addFields(byName);
    EXPECT_TRUE(byName.fold());
    EXPECT_EQ(byName.unfolded(), 0u);
    EXPECT_EQ(byName.hash(), kHash);
    EXPECT_EQ(byName.fields(), kByName);
}

// A checkpoint's hashing spread over frames: the same values from shares of any size, the last share being
// the first to answer true.
TEST(PlayState, ByNameGivesTheSameHashesFoldedAShareAtATime)
{
    for (const std::size_t share : {std::size_t{1}, std::size_t{5}, std::size_t{13}, std::size_t{64}}) {
        PlayState state(PlayState::Keep::byName);
        addFields(state);
        const std::size_t bytes = state.unfolded();
        std::size_t calls = 1;
        for (std::size_t left = state.unfolded(); !state.fold(share); ++calls) {
            EXPECT_LT(state.unfolded(), left) << "share " << share << ": a call that hashes nothing";
            left = state.unfolded();
            EXPECT_TRUE(state.fields().empty()) << "share " << share << ": fields before all is hashed";
        }
        EXPECT_GT(calls, 1u) << "share " << share;
        EXPECT_LE(calls, (bytes + share - 1) / share) << "share " << share;
        EXPECT_EQ(state.hash(), kHash) << "share " << share;
        EXPECT_EQ(state.fields(), kByName) << "share " << share;
    }
}

// The recorder keeps one state for every checkpoint: nothing of the state before may stay in the next.
TEST(PlayState, AStateClearedAndTakenAgainHashesAsAFreshOne)
{
    PlayState fresh(PlayState::Keep::byName);
    addFields(fresh, false);
    ASSERT_TRUE(fresh.fold());

    PlayState reused(PlayState::Keep::byName);
    addFields(reused);
    ASSERT_TRUE(reused.fold());
    reused.clear();
    EXPECT_EQ(reused.unfolded(), 0u);
    EXPECT_TRUE(reused.fields().empty());
    addFields(reused, false);
    ASSERT_TRUE(reused.fold());
    EXPECT_NE(reused.hash(), kHash);
    EXPECT_EQ(reused.hash(), fresh.hash());
    EXPECT_EQ(reused.fields(), fresh.fields());

    reused.clear();
    addFields(reused);
    ASSERT_TRUE(reused.fold());
    EXPECT_EQ(reused.hash(), kHash);
    EXPECT_EQ(reused.fields(), kByName);
}

} // namespace
