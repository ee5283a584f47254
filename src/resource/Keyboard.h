#pragma once

#include "resource/Singleton.h"

#include <array>

// How many frames each key has been held: 1 pressed this frame, above 0 held, 0 up.
class Keyboard : public Singleton<Keyboard>
{
  public:
    // Samples the keyboard: a held key counts on, a key that is up goes back to 0.
    void update();
    // The count of a key, by its scan code (KEY_INPUT_Z ...).
    int get(int keyCode) const;

  private:
    friend class Singleton<Keyboard>;
    Keyboard() = default;

    std::array<int, 256> pressFrames{};
};
