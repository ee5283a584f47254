#pragma once

#include <SDL.h>

#include <optional>
#include <string_view>

// The translation between SDL's keys and the game's key codes (DirectInput scan codes).
namespace platform::internal
{

// The scan code of an SDL key; 0 for a key the game has no code for.
int scanCodeOf(SDL_Scancode scancode);

// The joypad bit a game controller button sets (see Input.h); -1 for a button the game does not read.
int padBitOf(SDL_GameControllerButton button);

// An input named in a headless input script: a key (scan code) or a joypad bit.
struct ScriptInput {
    bool isPadBit = false;
    int code = 0;
};
std::optional<ScriptInput> scriptInputNamed(std::string_view name);

} // namespace platform::internal
