#pragma once

// How a sound or movie plays: BACK once without waiting, LOOP without end.
namespace platform
{

constexpr int DX_PLAYTYPE_NORMAL = 0;
constexpr int DX_PLAYTYPE_BACK = 1;
constexpr int DX_PLAYTYPE_LOOP = 3;

} // namespace platform
