#pragma once

#include <cstddef>
#include <memory>
#include <utility>

// Where order entries and their judges and orders live: fixed 64-byte slots, always handed out lowest
// first. Effects and bullets are walked in pool order every frame, and their entries die and are made again
// in that order; lowest-first keeps each object's entries side by side and in walk order, so a frame's
// order runs read memory front to back. The general heap scatters them more with every frame and each run
// then waits on the cache. Game thread only.
namespace orderstorage
{

constexpr std::size_t kSlotBytes = 64;

void* allocate(std::size_t bytes);
void release(void* block, std::size_t bytes) noexcept;

template <class T> struct Allocator {
    using value_type = T;

    Allocator() = default;
    template <class U> Allocator(const Allocator<U>&) noexcept {}

    T* allocate(std::size_t count) { return static_cast<T*>(orderstorage::allocate(count * sizeof(T))); }
    void deallocate(T* block, std::size_t count) noexcept { orderstorage::release(block, count * sizeof(T)); }

    template <class U> bool operator==(const Allocator<U>&) const noexcept { return true; }
};

// std::make_shared into the order slots (object and count in one slot).
template <class T, class... Args> std::shared_ptr<T> make(Args&&... args)
{
    return std::allocate_shared<T>(Allocator<T>{}, std::forward<Args>(args)...);
}

} // namespace orderstorage
