#pragma once

#include "resource/InputBindings.h"
#include "resource/PadButton.h"

#include <string>
#include <string_view>

// The names the on-screen hints give the inputs bound to the logical buttons, so that a hint names what
// the player presses after rebinding; with the default bindings and no pad, the names the hints always
// had ("Z", "Esc", "↑↓").
class KeyHints
{
  public:
    // Names from these bindings, which must outlive the hints; with padConnected, the pad buttons too.
    KeyHints(const InputBindings& bindings, bool padConnected);
    // The bindings the pad follows, and a pad when one is connected now.
    static KeyHints current();

    // The button as a hint names it: the shortest name of its keys ("Z" of Z and Enter, "C" of Left Ctrl
    // and C; SDL's "Escape", "Return" and "Up" read "Esc", "Enter" and "↑"), keySuffix after it ("Zキー");
    // with a pad, "/" and its pad button ("Zキー/Aボタン"), left out when it reads as the key does (the
    // d-pad's ↑ beside the Up key). A button without keys is named by its pad button alone.
    std::string name(PadButton button, std::string_view keySuffix = {}) const;
    // Two buttons named as a pair: "↑↓" for two arrows, "W・S" otherwise.
    std::string pair(PadButton first, PadButton second) const;
    // The title's options key: the c button, with the pad's X in place of c's own bit while that is one no
    // controller button sets and X is free (see Pad::options).
    std::string options() const;

    // The bindings the names come from.
    const InputBindings& bindings() const { return bindings_; }
    // A key no binding moves (V, which the hint writes as SDL names it), keySuffix after it; with a pad, "/"
    // and the pad button of padBit, unless padBit is -1 (none). Empty when keyCode is -1 and there is no pad
    // button either.
    std::string fixedKey(int keyCode, int padBit, std::string_view keySuffix = {}) const;

  private:
    // key (may be empty) with its suffix, and the pad button when a pad is connected.
    std::string joined(const std::string& key, int padBit, std::string_view keySuffix) const;
    std::string named(PadButton button, int padBit, std::string_view keySuffix) const;

    const InputBindings& bindings_;
    bool padConnected_;
};
