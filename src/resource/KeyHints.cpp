/*
 * Turns bindings into the short texts shown in hints. The public methods choose a key and a pad
 * bit, keyName and padName translate them, and joined decides which of the two appear. The
 * bindings are held by reference, so a rebind in place shows up in the next name, while the pad's
 * presence is fixed at construction.
 */
#include "resource/KeyHints.h"

#include "platform/input/Input.h"
#include "resource/Pad.h"

#include <array>
#include <cctype>
#include <utility>

namespace
{

// SDL's key names and joypad script names that hints write otherwise; every other key keeps SDL's name.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kKeyNames{{
    {"Escape", "Esc"},
    {"Return", "Enter"},
    {"Up", "↑"},
    {"Down", "↓"},
    {"Left", "←"},
    {"Right", "→"},
}};
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kPadArrows{{
    {"PAD_UP", "↑"},
    {"PAD_DOWN", "↓"},
    {"PAD_LEFT", "←"},
    {"PAD_RIGHT", "→"},
}};
constexpr std::string_view kButton = "ボタン";

// Characters, not bytes: "↑" is as short as "Z".
std::size_t characters(std::string_view text)
{
    std::size_t count = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so the three bytes of an
    // arrow count as one.
    for (char byte : text)
        count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

std::string keyName(int code)
{
    std::string name = platform::KeyCodeName(code);
    for (const auto& [sdl, shown] : kKeyNames) {
        if (name == sdl)
            return std::string(shown);
    }
    return name;
}

// "Aボタン", "Startボタン", "↑" for the d-pad, "ボタン8" for a bit no button has.
std::string padName(int bit)
{
    const std::string name = platform::PadBitName(bit);
    for (const auto& [script, shown] : kPadArrows) {
        if (name == script)
            return std::string(shown);
    }
    constexpr std::string_view kPrefix = "PAD_";
    // Must come before the prefix is cut, or such a bit would be shown as "Bit8" instead of by its
    // number.
    if (name.starts_with("PAD_BIT"))
        return std::string(kButton) + std::to_string(bit);
    // Needs a name at least as long as the prefix, since substr throws past the end. PAD_START
    // becomes "START", then "Start", as lowering begins at the second letter.
    std::string shown = name.substr(kPrefix.size());
    for (std::size_t i = 1; i < shown.size(); ++i)
        shown[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(shown[i])));
    return shown + std::string(kButton);
}

bool isArrow(std::string_view name)
{
    for (const auto& [script, shown] : kPadArrows) {
        if (name == shown)
            return true;
    }
    return false;
}

} // namespace

KeyHints::KeyHints(const InputBindings& bindings, bool padConnected)
    : bindings_(bindings), padConnected_(padConnected)
{
}

KeyHints KeyHints::current()
{
    return KeyHints(Pad::getInstance().followed(), platform::GetJoypadNum() > 0);
}

std::string KeyHints::named(PadButton button, int padBit, std::string_view keySuffix) const
{
    std::string key;
    for (int code : bindings_.keys[static_cast<std::size_t>(button)]) {
        const std::string name = keyName(code);
        // Strictly shorter, so of two equally short names the one bound first stays.
        if (key.empty() || characters(name) < characters(key))
            key = name;
    }
    return joined(key, padBit, keySuffix);
}

std::string KeyHints::joined(const std::string& key, int padBit, std::string_view keySuffix) const
{
    std::string pad = padBit >= 0 ? padName(padBit) : std::string();
    // Returns before the connection is checked, so a button without keys still gets its pad name
    // when no pad is present.
    if (key.empty())
        return pad;
    // Compared before the suffix is added, or the d-pad's arrow would never equal the arrow key's.
    if (!padConnected_ || pad.empty() || pad == key)
        return key + std::string(keySuffix);
    return key + std::string(keySuffix) + "/" + pad;
}

std::string KeyHints::fixedKey(int keyCode, int padBit, std::string_view keySuffix) const
{
    // The bit is dropped here when no pad is connected, because joined would otherwise return it
    // for a missing key.
    return joined(keyCode >= 0 ? keyName(keyCode) : std::string(), padConnected_ ? padBit : -1, keySuffix);
}

std::string KeyHints::name(PadButton button, std::string_view keySuffix) const
{
    return named(button, bindings_.padBits[static_cast<std::size_t>(button)], keySuffix);
}

std::string KeyHints::pair(PadButton first, PadButton second) const
{
    const std::string one = name(first);
    const std::string other = name(second);
    // A name such as "W/↑" is not a bare arrow, so it gets the separator.
    return one + (isArrow(one) && isArrow(other) ? "" : "・") + other;
}

std::string KeyHints::options() const
{
    const int own = bindings_.padBits[static_cast<std::size_t>(PadButton::c)];
    const int spare = bindings_.spareOptionsBit();
    // The hint names one bit only: c's own if a controller button sets it, otherwise the spare one
    // when that is free.
    const bool ownIsButton = !platform::PadBitName(own).starts_with("PAD_BIT");
    return named(PadButton::c, ownIsButton || spare < 0 ? own : spare, {});
}
