/*
 * Turns a frame's key and pad readings into at most one wheel action by walking a fixed table of
 * shortcuts and stopping at the first match. The bindings are asked about each key and button, so
 * one the player gave to turning, deciding or leaving is passed over here.
 */
#include "scene/select/WheelKeys.h"

#include "platform/input/Input.h"
#include "resource/Keyboard.h"
#include "resource/Pad.h"

#include <algorithm>
#include <array>

namespace
{

// A shortcut with one key leaves its second place empty.
constexpr int kNoKey = -1;

struct Shortcut {
    WheelAction action;
    std::array<int, 2> keys;
    int padBit;
};

// Row order settles ties: Page Up and Page Down pressed in the same frame give previousInitial,
// its row coming first.
constexpr Shortcut kShortcuts[] = {
    {WheelAction::search, {platform::KEY_INPUT_SLASH, platform::KEY_INPUT_F3}, platform::PAD_BIT_Y},
    {WheelAction::previousInitial, {platform::KEY_INPUT_PGUP, kNoKey}, platform::PAD_BIT_SHOULDER_LEFT},
    {WheelAction::nextInitial, {platform::KEY_INPUT_PGDN, kNoKey}, platform::PAD_BIT_SHOULDER_RIGHT},
    {WheelAction::first, {platform::KEY_INPUT_HOME, kNoKey}, platform::PAD_BIT_LEFT},
    {WheelAction::last, {platform::KEY_INPUT_END, kNoKey}, platform::PAD_BIT_RIGHT},
    {WheelAction::random, {platform::KEY_INPUT_R, kNoKey}, platform::PAD_BIT_X},
    {WheelAction::sort, {platform::KEY_INPUT_TAB, kNoKey}, platform::PAD_BIT_START},
};

// The buttons the wheel reads itself.
constexpr PadButton kWheelButtons[] = {PadButton::up, PadButton::down, PadButton::decide, PadButton::escape};

} // namespace

namespace wheelKeys
{

WheelAction pressed()
{
    const Pad& pad = Pad::getInstance();
    const Keyboard& keyboard = Keyboard::getInstance();
    const InputBindings& bindings = pad.followed();
    for (const Shortcut& shortcut : kShortcuts) {
        const bool key = std::any_of(shortcut.keys.begin(), shortcut.keys.end(), [&](int code) {
            return code != kNoKey && keyboard.get(code) == 1 && !bindings.keyTaken(code, kWheelButtons);
        });
        // Key and button are judged apart: with pad X bound to decide, R still picks random.
        if (key || (pad.joypad(shortcut.padBit) == 1 && !bindings.bitTaken(shortcut.padBit, kWheelButtons)))
            return shortcut.action;
    }
    return WheelAction::none;
}

const std::string& hint()
{
    // Written out by hand, so a changed row in kShortcuts needs its words changed here too.
    static const std::string line = "検索 / F3 (Y)　頭文字 PgUp PgDn (L R)　先頭・末尾 Home End (←→)　"
                                    "ランダム R (X)　並べ替え Tab (START)";
    return line;
}

} // namespace wheelKeys
