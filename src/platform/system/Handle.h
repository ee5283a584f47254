#pragma once

// Handles are ints; -1 means failure and every call on -1 does nothing and answers -1.
// Each kind of handle carries its kind in the high bits, so a generic release (DeleteGraph on a
// sound handle) can tell what it was given, and a handle of one kind never names an object of another.
namespace platform
{

enum class HandleKind : int {
    graph = 1,
    softImage = 2,
    mask = 3,
    font = 4,
    sound = 5,
    softSound = 6,
    file = 7,
    find = 8,
};

constexpr int kHandleKindShift = 24;
constexpr int kHandleIndexMask = (1 << kHandleKindShift) - 1;

constexpr int makeHandle(HandleKind kind, int index)
{
    return (static_cast<int>(kind) << kHandleKindShift) | index;
}

constexpr bool isHandleOf(int handle, HandleKind kind)
{
    return handle >= 0 && (handle >> kHandleKindShift) == static_cast<int>(kind);
}

constexpr int handleIndex(int handle)
{
    return handle & kHandleIndexMask;
}

} // namespace platform
