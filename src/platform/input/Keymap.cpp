/*
 * Translates between SDL's scancodes and controller buttons, the game's key codes and joypad bits,
 * and the words of an input script. Constant tables hold the pairs, and some are read in both
 * directions, so one row serves both a lookup and its reverse. Key codes by scancode come from an
 * array filled from the key table on first use; script names and joypad bits are found by
 * searching their tables in order. A key without a code gives 0, while a missing joypad bit gives
 * -1, because 0 is a real bit.
 */
#include "platform/input/internal/Keymap.h"

#include "platform/input/Input.h"

#include <array>
#include <string>
#include <utility>

namespace platform::internal
{

namespace
{

// The keys of a full PC keyboard with their DirectInput scan codes.
constexpr std::pair<SDL_Scancode, int> kKeys[] = {
    {SDL_SCANCODE_ESCAPE, KEY_INPUT_ESCAPE},
    {SDL_SCANCODE_1, 0x02},
    {SDL_SCANCODE_2, 0x03},
    {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05},
    {SDL_SCANCODE_5, 0x06},
    {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08},
    {SDL_SCANCODE_8, 0x09},
    {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B},
    {SDL_SCANCODE_MINUS, 0x0C},
    {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, KEY_INPUT_BACK},
    {SDL_SCANCODE_TAB, KEY_INPUT_TAB},
    {SDL_SCANCODE_Q, 0x10},
    {SDL_SCANCODE_W, 0x11},
    {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, KEY_INPUT_R},
    {SDL_SCANCODE_T, 0x14},
    {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16},
    {SDL_SCANCODE_I, 0x17},
    {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19},
    {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B},
    {SDL_SCANCODE_RETURN, KEY_INPUT_RETURN},
    {SDL_SCANCODE_LCTRL, KEY_INPUT_LCONTROL},
    {SDL_SCANCODE_A, 0x1E},
    {SDL_SCANCODE_S, 0x1F},
    {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21},
    {SDL_SCANCODE_G, 0x22},
    {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24},
    {SDL_SCANCODE_K, 0x25},
    {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27},
    {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29},
    {SDL_SCANCODE_LSHIFT, KEY_INPUT_LSHIFT},
    {SDL_SCANCODE_BACKSLASH, 0x2B},
    {SDL_SCANCODE_Z, KEY_INPUT_Z},
    {SDL_SCANCODE_X, KEY_INPUT_X},
    {SDL_SCANCODE_C, KEY_INPUT_C},
    {SDL_SCANCODE_V, 0x2F},
    {SDL_SCANCODE_B, 0x30},
    {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32},
    {SDL_SCANCODE_COMMA, 0x33},
    {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, KEY_INPUT_SLASH},
    {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37},
    {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39},
    {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B},
    {SDL_SCANCODE_F2, 0x3C},
    {SDL_SCANCODE_F3, KEY_INPUT_F3},
    {SDL_SCANCODE_F4, 0x3E},
    {SDL_SCANCODE_F5, 0x3F},
    {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41},
    {SDL_SCANCODE_F8, 0x42},
    {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44},
    {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47},
    {SDL_SCANCODE_KP_8, 0x48},
    {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B},
    {SDL_SCANCODE_KP_5, 0x4C},
    {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F},
    {SDL_SCANCODE_KP_2, 0x50},
    {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52},
    {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58},
    {SDL_SCANCODE_KP_ENTER, KEY_INPUT_NUMPADENTER},
    {SDL_SCANCODE_RCTRL, 0x9D},
    {SDL_SCANCODE_KP_DIVIDE, 0xB5},
    {SDL_SCANCODE_PRINTSCREEN, 0xB7},
    {SDL_SCANCODE_RALT, 0xB8},
    {SDL_SCANCODE_PAUSE, 0xC5},
    {SDL_SCANCODE_HOME, KEY_INPUT_HOME},
    {SDL_SCANCODE_UP, KEY_INPUT_UP},
    {SDL_SCANCODE_PAGEUP, KEY_INPUT_PGUP},
    {SDL_SCANCODE_LEFT, KEY_INPUT_LEFT},
    {SDL_SCANCODE_RIGHT, KEY_INPUT_RIGHT},
    {SDL_SCANCODE_END, KEY_INPUT_END},
    {SDL_SCANCODE_DOWN, KEY_INPUT_DOWN},
    {SDL_SCANCODE_PAGEDOWN, KEY_INPUT_PGDN},
    {SDL_SCANCODE_INSERT, 0xD2},
    {SDL_SCANCODE_DELETE, KEY_INPUT_DELETE},
    {SDL_SCANCODE_LGUI, 0xDB},
    {SDL_SCANCODE_RGUI, 0xDC},
    {SDL_SCANCODE_APPLICATION, 0xDD},
};

// A script word with what it stands for. The code inside input is a key code or a joypad bit
// number, depending on its isPadBit flag, so the number alone is ambiguous: 1 is Escape as a key
// and left as a joypad bit.
struct NamedInput {
    std::string_view name;
    ScriptInput input;
};

// The words are matched exactly, capitals included. PadBitName reads the same rows backwards and
// takes the first match, so a second name for a bit would be accepted in scripts but not given
// back unless placed first.
constexpr NamedInput kScriptNames[] = {
    {"Z", {false, KEY_INPUT_Z}},
    {"X", {false, KEY_INPUT_X}},
    {"C", {false, KEY_INPUT_C}},
    {"ENTER", {false, KEY_INPUT_RETURN}},
    {"ESC", {false, KEY_INPUT_ESCAPE}},
    {"LSHIFT", {false, KEY_INPUT_LSHIFT}},
    {"LCTRL", {false, KEY_INPUT_LCONTROL}},
    {"UP", {false, KEY_INPUT_UP}},
    {"DOWN", {false, KEY_INPUT_DOWN}},
    {"LEFT", {false, KEY_INPUT_LEFT}},
    {"RIGHT", {false, KEY_INPUT_RIGHT}},
    {"BACKSPACE", {false, KEY_INPUT_BACK}},
    {"DELETE", {false, KEY_INPUT_DELETE}},
    {"TAB", {false, KEY_INPUT_TAB}},
    {"R", {false, KEY_INPUT_R}},
    {"V", {false, KEY_INPUT_V}},
    {"SLASH", {false, KEY_INPUT_SLASH}},
    {"F3", {false, KEY_INPUT_F3}},
    {"HOME", {false, KEY_INPUT_HOME}},
    {"PAGEUP", {false, KEY_INPUT_PGUP}},
    {"END", {false, KEY_INPUT_END}},
    {"PAGEDOWN", {false, KEY_INPUT_PGDN}},
    {"PAD_A", {true, PAD_BIT_A}},
    {"PAD_B", {true, PAD_BIT_B}},
    {"PAD_X", {true, PAD_BIT_X}},
    {"PAD_Y", {true, PAD_BIT_Y}},
    {"PAD_L", {true, PAD_BIT_SHOULDER_LEFT}},
    {"PAD_R", {true, PAD_BIT_SHOULDER_RIGHT}},
    {"PAD_START", {true, PAD_BIT_START}},
    {"PAD_BACK", {true, PAD_BIT_BACK}},
    {"PAD_DOWN", {true, PAD_BIT_DOWN}},
    {"PAD_LEFT", {true, PAD_BIT_LEFT}},
    {"PAD_RIGHT", {true, PAD_BIT_RIGHT}},
    {"PAD_UP", {true, PAD_BIT_UP}},
};

// Buttons left out of this table set no bit in the joypad word. The directions here are those of
// the directional pad; the left stick sets the same four bits in controllerWord.
constexpr std::pair<SDL_GameControllerButton, int> kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, PAD_BIT_DOWN},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, PAD_BIT_LEFT},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, PAD_BIT_RIGHT},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, PAD_BIT_UP},
    {SDL_CONTROLLER_BUTTON_B, PAD_BIT_B},
    {SDL_CONTROLLER_BUTTON_A, PAD_BIT_A},
    {SDL_CONTROLLER_BUTTON_X, PAD_BIT_X},
    {SDL_CONTROLLER_BUTTON_Y, PAD_BIT_Y},
    {SDL_CONTROLLER_BUTTON_START, PAD_BIT_START},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, PAD_BIT_SHOULDER_RIGHT},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, PAD_BIT_SHOULDER_LEFT},
    {SDL_CONTROLLER_BUTTON_BACK, PAD_BIT_BACK},
};

// Entries start at zero, so a scancode absent from kKeys reads as 0, "no code". The codes must
// stay within 255, both to fit the unsigned char here and to index the 256-byte key buffer.
std::array<unsigned char, SDL_NUM_SCANCODES> buildScanCodeTable()
{
    std::array<unsigned char, SDL_NUM_SCANCODES> table{};
    for (const auto& [scancode, code] : kKeys)
        table[scancode] = static_cast<unsigned char>(code);
    return table;
}

} // namespace

int scanCodeOf(SDL_Scancode scancode)
{
    // Built once, on the first call: the keyboard poll calls this for each scancode, and indexing
    // spares it a search through kKeys every time.
    static const auto table = buildScanCodeTable();
    if (scancode < 0 || scancode >= SDL_NUM_SCANCODES)
        return 0;
    return table[scancode];
}

// A caller must test for a negative result before shifting by it, since -1 is no valid shift
// count.
int padBitOf(SDL_GameControllerButton button)
{
    for (const auto& [padButton, bit] : kPadButtons) {
        if (padButton == button)
            return bit;
    }
    return -1;
}

// The fixed names are tried first, then the numbered form, so PAD_A and PAD_BIT5 give the same
// input.
std::optional<ScriptInput> scriptInputNamed(std::string_view name)
{
    for (const auto& named : kScriptNames) {
        if (named.name == name)
            return named.input;
    }
    // Any bit of the joypad word by number, including those no controller button sets (bit 8, the c
    // button's, among them).
    constexpr std::string_view kBitPrefix = "PAD_BIT";
    if (name.starts_with(kBitPrefix)) {
        std::string_view digits = name.substr(kBitPrefix.size());
        // One spelling per bit: "5" passes but "05" does not, while a lone "0" is allowed. The
        // limit of two digits also keeps the sum below at 99 or less, so it cannot overflow.
        if (digits.empty() || digits.size() > 2 || (digits.size() == 2 && digits[0] == '0'))
            return std::nullopt;
        int bit = 0;
        for (char digit : digits) {
            if (digit < '0' || digit > '9')
                return std::nullopt;
            // For "12" the value goes from 1 to 1 * 10 + 2 = 12.
            bit = bit * 10 + (digit - '0');
        }
        // Numbers from 16 to 99 pass the digit checks and fall through to nullopt.
        if (bit < 16)
            return ScriptInput{true, bit};
    }
    return std::nullopt;
}

} // namespace platform::internal

namespace platform
{

int KeyCodeNamed(std::string_view name)
{
    // SDL needs a string ending in a null character, which a string_view does not promise, hence
    // the copy.
    const SDL_Scancode scancode = SDL_GetScancodeFromName(std::string(name).c_str());
    // A key that SDL can name but kKeys does not list also gives 0.
    return scancode == SDL_SCANCODE_UNKNOWN ? 0 : internal::scanCodeOf(scancode);
}

std::string KeyCodeName(int code)
{
    // Searches the table from code to scancode, the reverse of scanCodeOf. It relies on each code
    // standing in one row; with two, the first would win.
    for (const auto& [scancode, keyCode] : internal::kKeys) {
        if (keyCode == code && code != 0)
            return SDL_GetScancodeName(scancode);
    }
    return {};
}

int PadBitNamed(std::string_view name)
{
    // Names of keys are found by the same search, so the flag must be checked: "Z" gives -1 here,
    // not its key code.
    const auto input = internal::scriptInputNamed(name);
    return input && input->isPadBit ? input->code : -1;
}

std::string PadBitName(int bit)
{
    if (bit < 0 || bit >= 16)
        return {};
    // A button's own name goes before the numbered form: bit 5 gives PAD_A, bit 8 gives PAD_BIT8.
    // PadBitNamed turns either form back into the same bit.
    for (const auto& named : internal::kScriptNames) {
        if (named.input.isPadBit && named.input.code == bit)
            return std::string(named.name);
    }
    return "PAD_BIT" + std::to_string(bit);
}

} // namespace platform
