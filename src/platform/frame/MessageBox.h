#pragma once

#include <string_view>

// A message to the player outside the game's own screens.
namespace platform
{

constexpr unsigned int MB_OK = 0;
// A modal message box over the window; headless: written to standard error without waiting.
int MessageBoxA(void* owner, std::string_view text, std::string_view caption, unsigned int type);

} // namespace platform
