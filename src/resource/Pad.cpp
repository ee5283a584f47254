#include "resource/Pad.h"

#include "platform/input/Input.h"
#include "resource/Keyboard.h"

#include <algorithm>
#include <utility>

namespace
{

// The keys folded into each button, in the order they are merged.
constexpr std::pair<PadButton, int> kKeyMerges[] = {
    {PadButton::left, platform::KEY_INPUT_LEFT},     {PadButton::up, platform::KEY_INPUT_UP},
    {PadButton::right, platform::KEY_INPUT_RIGHT},   {PadButton::down, platform::KEY_INPUT_DOWN},
    {PadButton::decide, platform::KEY_INPUT_Z},      {PadButton::decide, platform::KEY_INPUT_RETURN},
    {PadButton::x, platform::KEY_INPUT_X},           {PadButton::slow, platform::KEY_INPUT_LSHIFT},
    {PadButton::escape, platform::KEY_INPUT_ESCAPE}, {PadButton::c, platform::KEY_INPUT_LCONTROL},
    {PadButton::c, platform::KEY_INPUT_C},
};

// The joypad's Start (see Input.h).
constexpr std::size_t kStartBit = 9;

} // namespace

Pad::Pad() : buttonBit{1, 3, 2, 0, 5, 4, 11, 12, 8} {}

void Pad::update()
{
    int input = platform::GetJoypadInputState(platform::DX_INPUT_PAD1);
    for (std::size_t bit = 0; bit < padFrames.size(); ++bit)
        padFrames[bit] = (input & (1 << bit)) != 0 ? padFrames[bit] + 1 : 0;
}

void Pad::mergeKeyboard()
{
    const Keyboard& keyboard = Keyboard::getInstance();
    for (const auto& [button, key] : kKeyMerges) {
        int& frames = padFrames[buttonBit[static_cast<int>(button)]];
        frames = std::max(frames, keyboard.get(key));
    }
}

int Pad::get(PadButton button) const
{
    return padFrames[buttonBit[static_cast<int>(button)]];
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
