#pragma once

#include <string>

class KeyHints;
struct InputBindings;

// The result panel's key that exports the play just finished as a video: V and the pad's Y, fixed, each
// left out while the player has bound it to one of the buttons the panel reads (decide, x, escape). A
// build without video export has none.
namespace exportKey
{

// Pressed in this frame.
bool pressed(const InputBindings& bindings);
// "Vキー" (with a pad "Vキー/Yボタン") as the hints name keys; empty when there is no such key.
std::string name(const KeyHints& keys);

} // namespace exportKey
