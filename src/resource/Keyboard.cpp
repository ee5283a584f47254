/*
 * Turns the platform's key snapshot into held-frame counts, so update must run once per frame.
 */
#include "resource/Keyboard.h"

#include "platform/input/Input.h"

void Keyboard::update()
{
    char keys[256];
    platform::GetHitKeyStateAll(keys);
    for (std::size_t i = 0; i < pressFrames.size(); ++i)
        pressFrames[i] = keys[i] != 0 ? pressFrames[i] + 1 : 0;
}

int Keyboard::get(int keyCode) const
{
    // Codes outside 0 to 255 read as up.
    return keyCode >= 0 && keyCode < static_cast<int>(pressFrames.size()) ? pressFrames[keyCode] : 0;
}
