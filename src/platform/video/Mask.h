#pragma once

#include <string_view>

// Masks. A mask screen covers the logical screen and starts fully open. DrawMask writes a mask picture
// into it unchanged: a pixel of the mask picture with alpha 128 or more is closed, any other pixel open.
// While a mask screen exists, every draw reaches only the open pixels. Releasing the mask screen opens
// the whole screen again.
namespace platform
{

constexpr int DX_MASKTRANS_NONE = 2;

int LoadMask(std::string_view path);
int DeleteMask(int mask);
int CreateMaskScreen();
int DrawMask(int x, int y, int mask, int transMode);
int DeleteMaskScreen();

} // namespace platform
