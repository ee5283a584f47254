#pragma once

#include <cstdint>
#include <type_traits>

// The number a state stands for, as the play's hash takes it: each state machine keeps its numbers and
// their order for good, so that a replay recorded before stays the same play.
template <typename State> constexpr std::int32_t stateNumber(State state)
{
    // The hash took every state as the four bytes of a plain int.
    static_assert(std::is_same_v<std::underlying_type_t<State>, std::int32_t>);
    return static_cast<std::int32_t>(state);
}
