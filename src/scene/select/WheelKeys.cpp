#include "scene/select/WheelKeys.h"

#include "resource/Keyboard.h"
#include "resource/Pad.h"

#include <algorithm>
#include <array>

namespace
{

// DirectInput scan codes of the keys (see platform/input/Input.h) and the joypad bits of the buttons.
constexpr int kSlash = 0x35;
constexpr int kF3 = 0x3D;
constexpr int kPageUp = 0xC9;
constexpr int kPageDown = 0xD1;
constexpr int kHome = 0xC7;
constexpr int kEnd = 0xCF;
constexpr int kR = 0x13;
constexpr int kTab = 0x0F;
constexpr int kPadY = 7;
constexpr int kPadShoulderLeft = 11;
constexpr int kPadShoulderRight = 10;
constexpr int kPadLeft = 1;
constexpr int kPadRight = 2;
constexpr int kPadX = 6;
constexpr int kPadStart = 9;
constexpr int kNoKey = -1;

struct Shortcut {
    WheelAction action;
    std::array<int, 2> keys;
    int padBit;
};

constexpr Shortcut kShortcuts[] = {
    {WheelAction::search, {kSlash, kF3}, kPadY},
    {WheelAction::previousInitial, {kPageUp, kNoKey}, kPadShoulderLeft},
    {WheelAction::nextInitial, {kPageDown, kNoKey}, kPadShoulderRight},
    {WheelAction::first, {kHome, kNoKey}, kPadLeft},
    {WheelAction::last, {kEnd, kNoKey}, kPadRight},
    {WheelAction::random, {kR, kNoKey}, kPadX},
    {WheelAction::sort, {kTab, kNoKey}, kPadStart},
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
        if (key || (pad.joypad(shortcut.padBit) == 1 && !bindings.bitTaken(shortcut.padBit, kWheelButtons)))
            return shortcut.action;
    }
    return WheelAction::none;
}

const std::string& hint()
{
    static const std::string line = "検索 / F3 (Y)　頭文字 PgUp PgDn (L R)　先頭・末尾 Home End (←→)　"
                                    "ランダム R (X)　並べ替え Tab (START)";
    return line;
}

} // namespace wheelKeys
