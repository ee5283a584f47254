#pragma once

#include "resource/InputBindings.h"
#include "resource/PadButton.h"
#include "resource/PadState.h"
#include "resource/Singleton.h"

#include <array>

// How many frames each joypad input has been held, with the keyboard folded into the logical buttons.
class Pad : public Singleton<Pad>
{
  public:
    // Samples the first joypad: each of the 16 bits counts on while set and goes back to 0 when clear.
    void update();
    // Raises each button's count to the count of its keys, so either device drives the button.
    void mergeKeyboard();
    // The count of a logical button.
    int get(PadButton button) const;
    // The counts of every logical button as they stand now.
    PadState state() const;
    // The count of the pause key, Esc or the joypad's Start: read by the scenes beside the logical
    // buttons, so the play's recorded inputs stay as they are.
    int pause() const;
    // The count of the title's options key: the c button, or the joypad's X while no button is bound to it
    // (no button is by default, and c's own bit is one no controller button sets).
    int options() const;
    // The keys and joypad bits each button follows from now on.
    void setBindings(const InputBindings& chosen);
    // The keys and joypad bits each button follows.
    const InputBindings& followed() const { return bindings; }
    // The count of one joypad bit as the controller alone holds it, the keyboard left out: for screens
    // that give buttons no logical button uses a meaning of their own.
    int joypad(int bit) const;

  private:
    friend class Singleton<Pad>;
    Pad();

    InputBindings bindings;
    std::array<int, 16> padFrames{};
    std::array<int, 16> joypadFrames{};
};
