#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "platform/system/Handle.h"

// Objects of one handle kind, addressed by handle. Slots are not reused until clear(), so a released
// handle never comes to name a later object.
namespace platform::internal
{

// Objects of one kind by handle.
template <class T> class HandleTable
{
  public:
    explicit HandleTable(HandleKind kind) : kind_(kind) {}

    // Stores the object and answers its handle.
    int add(T value)
    {
        slots_.emplace_back(std::move(value));
        return makeHandle(kind_, static_cast<int>(slots_.size() - 1));
    }

    // The object a handle names; null for -1, a handle of another kind or a released one.
    T* find(int handle)
    {
        if (!isHandleOf(handle, kind_))
            return nullptr;
        auto index = static_cast<std::size_t>(handleIndex(handle));
        if (index >= slots_.size() || !slots_[index])
            return nullptr;
        return &*slots_[index];
    }

    // Destroys the object; false when the handle named none.
    bool release(int handle)
    {
        T* object = find(handle);
        if (!object)
            return false;
        slots_[static_cast<std::size_t>(handleIndex(handle))].reset();
        return true;
    }

    // Destroys every object; handle numbers start again from the first.
    void clear() { slots_.clear(); }

  private:
    HandleKind kind_;
    std::vector<std::optional<T>> slots_;
};

} // namespace platform::internal
