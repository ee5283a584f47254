#include "object/OrderStorage.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/asan_interface.h>
#endif
#endif

namespace orderstorage
{

namespace
{

// Under AddressSanitizer a free slot is poisoned, so that touching an entry after its release is reported
// as it would be for a heap block.
void markFree(void* slot)
{
#if defined(ASAN_POISON_MEMORY_REGION)
    ASAN_POISON_MEMORY_REGION(slot, kSlotBytes);
#else
    static_cast<void>(slot);
#endif
}

void markTaken(void* slot)
{
#if defined(ASAN_UNPOISON_MEMORY_REGION)
    ASAN_UNPOISON_MEMORY_REGION(slot, kSlotBytes);
#else
    static_cast<void>(slot);
#endif
}

constexpr std::size_t kSlotsPerChunk = 8192;
constexpr std::size_t kWordsPerChunk = kSlotsPerChunk / 64;

struct alignas(kSlotBytes) Slot {
    std::byte bytes[kSlotBytes];
};

// A run of slots with one bit per slot, set while the slot is free.
struct Chunk {
    Chunk()
    {
        freeBits.fill(~std::uint64_t{0});
        for (std::size_t i = 0; i < kSlotsPerChunk; ++i)
            markFree(&slots[i]);
    }

    std::unique_ptr<Slot[]> slots = std::make_unique<Slot[]>(kSlotsPerChunk);
    std::array<std::uint64_t, kWordsPerChunk> freeBits{};
    // No free slot lies in a word before this one.
    std::size_t firstFreeWord = 0;

    bool holds(const void* block) const
    {
        const auto* slot = static_cast<const Slot*>(block);
        return std::less_equal<>()(slots.get(), slot) && std::less<>()(slot, slots.get() + kSlotsPerChunk);
    }

    Slot* take()
    {
        for (; firstFreeWord < kWordsPerChunk; ++firstFreeWord) {
            std::uint64_t& word = freeBits[firstFreeWord];
            if (word != 0) {
                const int bit = std::countr_zero(word);
                word &= word - 1;
                Slot* slot = &slots[firstFreeWord * 64 + static_cast<std::size_t>(bit)];
                markTaken(slot);
                return slot;
            }
        }
        return nullptr;
    }

    void give(void* block)
    {
        const auto index = static_cast<std::size_t>(static_cast<const Slot*>(block) - slots.get());
        freeBits[index / 64] |= std::uint64_t{1} << (index % 64);
        markFree(block);
        firstFreeWord = std::min(firstFreeWord, index / 64);
    }
};

struct Storage {
    std::vector<std::unique_ptr<Chunk>> chunks;
    // No free slot lies in a chunk before this one.
    std::size_t firstFreeChunk = 0;
};

Storage& storage()
{
    // Never destroyed: entries held by static objects may be released after the end of main.
    static Storage* const instance = new Storage;
    return *instance;
}

} // namespace

void* allocate(std::size_t bytes)
{
    if (bytes > kSlotBytes)
        return ::operator new(bytes);
    Storage& s = storage();
    for (; s.firstFreeChunk < s.chunks.size(); ++s.firstFreeChunk)
        if (Slot* slot = s.chunks[s.firstFreeChunk]->take())
            return slot;
    s.chunks.push_back(std::make_unique<Chunk>());
    return s.chunks.back()->take();
}

void release(void* block, std::size_t bytes) noexcept
{
    if (bytes > kSlotBytes) {
        ::operator delete(block);
        return;
    }
    Storage& s = storage();
    for (std::size_t i = 0; i < s.chunks.size(); ++i) {
        if (s.chunks[i]->holds(block)) {
            s.chunks[i]->give(block);
            s.firstFreeChunk = std::min(s.firstFreeChunk, i);
            return;
        }
    }
}

} // namespace orderstorage
