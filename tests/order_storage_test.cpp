// The slots that order entries, judges and orders live in: lowest free slot first, no overlap, large
// blocks left to the heap, and entries that still work from them.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "object/Judges.h"
#include "object/Object.h"
#include "object/ObjectOrder.h"
#include "object/OrderStorage.h"

namespace
{

using orderstorage::kSlotBytes;

TEST(OrderStorage, AFreedSlotIsTheNextHandedOutAndLiveSlotsNeverOverlap)
{
    // More than one chunk's worth, so that the search crosses from chunk to chunk.
    constexpr int kBlocks = 20000;
    std::vector<void*> blocks;
    for (int i = 0; i < kBlocks; ++i) {
        blocks.push_back(orderstorage::allocate(kSlotBytes));
        std::memset(blocks.back(), i & 0xff, kSlotBytes);
    }
    std::set<std::uintptr_t> starts;
    for (void* block : blocks)
        starts.insert(reinterpret_cast<std::uintptr_t>(block));
    ASSERT_EQ(starts.size(), blocks.size());
    std::uintptr_t previous = 0;
    for (std::uintptr_t start : starts) {
        EXPECT_TRUE(previous == 0 || start - previous >= kSlotBytes);
        previous = start;
    }
    for (int i = 0; i < kBlocks; ++i)
        ASSERT_EQ(*static_cast<unsigned char*>(blocks[i]), i & 0xff) << i;

    // Freed late in the run and then early: the earlier one comes back first, then the later one.
    orderstorage::release(blocks[15000], kSlotBytes);
    orderstorage::release(blocks[100], kSlotBytes);
    EXPECT_EQ(orderstorage::allocate(40), blocks[100]);
    EXPECT_EQ(orderstorage::allocate(kSlotBytes), blocks[15000]);

    for (void* block : blocks)
        orderstorage::release(block, kSlotBytes);
}

TEST(OrderStorage, BlocksLargerThanASlotComeFromTheHeap)
{
    void* slot = orderstorage::allocate(kSlotBytes);
    void* large = orderstorage::allocate(kSlotBytes + 1);
    std::memset(large, 0x5a, kSlotBytes + 1);
    orderstorage::release(large, kSlotBytes + 1);
    // The large block never took a slot: the slot freed now is the lowest again.
    orderstorage::release(slot, kSlotBytes);
    EXPECT_EQ(orderstorage::allocate(kSlotBytes), slot);
    orderstorage::release(slot, kSlotBytes);
}

TEST(OrderStorage, EntriesMadeInTheSlotsRunAndReleaseTheirParts)
{
    auto object = std::make_shared<Object>();
    object->alive = true;
    std::weak_ptr<ObjectOrderTask> erase;
    {
        ObjectOrder& entry = appendOrder(*object);
        entry.setJudgeAfterTime(1);
        entry.setOrderErase(0);
        erase = entry.order;
    }
    object->runOrders();
    EXPECT_TRUE(object->alive);
    ASSERT_EQ(object->orders.size(), 1u);
    object->runOrders();
    object->runOrders();
    EXPECT_FALSE(object->alive);
    EXPECT_TRUE(object->orders.empty());
    EXPECT_TRUE(erase.expired());
}

} // namespace
