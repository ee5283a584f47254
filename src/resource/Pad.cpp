/*
 * Counts held frames per joypad bit and lets logical buttons read them through the bindings. Each
 * frame needs update before mergeKeyboard: the merge only raises counts, so without the reset a
 * released key would seem held. Keyboard must be sampled before the merge.
 */
#include "resource/Pad.h"

#include "platform/input/Input.h"
#include "resource/Keyboard.h"

#include <algorithm>

namespace
{

// The joypad's Start (see Input.h).
constexpr std::size_t kStartBit = 9;

} // namespace

Pad::Pad() : bindings(InputBindings::defaults()) {}

void Pad::setBindings(const InputBindings& chosen)
{
    bindings = chosen;
}

void Pad::update()
{
    int input = platform::GetJoypadInputState(platform::DX_INPUT_PAD1);
    for (std::size_t bit = 0; bit < padFrames.size(); ++bit) {
        const bool held = (input & (1 << bit)) != 0;
        // Continues from the merged count, so pressing the pad button while its key is held does
        // not read as a new press.
        padFrames[bit] = held ? padFrames[bit] + 1 : 0;
        joypadFrames[bit] = held ? joypadFrames[bit] + 1 : 0;
    }
}

void Pad::mergeKeyboard()
{
    const Keyboard& keyboard = Keyboard::getInstance();
    for (std::size_t button = 0; button < bindings.keys.size(); ++button) {
        // Bound bits must lie within 0 to 15; the index is not checked here or in get.
        int& frames = padFrames[static_cast<std::size_t>(bindings.padBits[button])];
        for (int key : bindings.keys[button])
            frames = std::max(frames, keyboard.get(key));
    }
}

int Pad::joypad(int bit) const
{
    return bit >= 0 && bit < static_cast<int>(joypadFrames.size())
               ? joypadFrames[static_cast<std::size_t>(bit)]
               : 0;
}

int Pad::get(PadButton button) const
{
    return padFrames[static_cast<std::size_t>(bindings.padBits[static_cast<std::size_t>(button)])];
}

PadState Pad::state() const
{
    PadState pad;
    for (int button = 0; button < kPadButtonCount; ++button)
        pad.counts[static_cast<std::size_t>(button)] = get(static_cast<PadButton>(button));
    return pad;
}

int Pad::pause() const
{
    return std::max(padFrames[kStartBit], Keyboard::getInstance().get(platform::KEY_INPUT_ESCAPE));
}

int Pad::options() const
{
    const int spare = bindings.spareOptionsBit();
    // The larger count wins, so adding the second input to a held one is no new press.
    return std::max(get(PadButton::c), spare < 0 ? 0 : padFrames[static_cast<std::size_t>(spare)]);
}
