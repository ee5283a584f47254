#pragma once

#include <string>
#include <string_view>

// Keyboard and joypad. Keys are DirectInput scan codes; the joypad word has bit 0 down, 1 left, 2 right,
// 3 up, and the buttons from bit 4 (A = bit 5, B = bit 4, X = bit 6, Y = bit 7, shoulder left = bit 11,
// shoulder right = bit 10, start = bit 9, back = bit 12).
//
// Headless input script: one line per frame range, "FIRST[-LAST] KEY KEY ...", frames numbered from 1 as
// the loop iterations; keys by name (Z X C ENTER ESC LSHIFT LCTRL UP DOWN LEFT RIGHT, PAD_A PAD_B PAD_X PAD_Y
// PAD_L PAD_R PAD_START PAD_BACK PAD_UP PAD_DOWN PAD_LEFT PAD_RIGHT, and PAD_BIT0 to PAD_BIT15 for any bit of
// the joypad word, BACKSPACE, DELETE, TAB, R, V, SLASH, F3, HOME, END, PAGEUP and PAGEDOWN, FOCUS_LOST for
// the window losing the focus in those frames, and TEXT:WORDS for WORDS typed as text in each of those
// frames);
// '#' starts a comment.
namespace platform
{

constexpr int KEY_INPUT_ESCAPE = 0x01;
constexpr int KEY_INPUT_BACK = 0x0E;
constexpr int KEY_INPUT_RETURN = 0x1C;
constexpr int KEY_INPUT_LCONTROL = 0x1D;
constexpr int KEY_INPUT_LSHIFT = 0x2A;
constexpr int KEY_INPUT_Z = 0x2C;
constexpr int KEY_INPUT_X = 0x2D;
constexpr int KEY_INPUT_C = 0x2E;
constexpr int KEY_INPUT_V = 0x2F;
constexpr int KEY_INPUT_UP = 0xC8;
constexpr int KEY_INPUT_LEFT = 0xCB;
constexpr int KEY_INPUT_RIGHT = 0xCD;
constexpr int KEY_INPUT_DOWN = 0xD0;
constexpr int KEY_INPUT_DELETE = 0xD3;
constexpr int KEY_INPUT_TAB = 0x0F;
constexpr int KEY_INPUT_R = 0x13;
constexpr int KEY_INPUT_SLASH = 0x35;
constexpr int KEY_INPUT_F3 = 0x3D;
constexpr int KEY_INPUT_NUMPADENTER = 0x9C;
constexpr int KEY_INPUT_HOME = 0xC7;
constexpr int KEY_INPUT_PGUP = 0xC9;
constexpr int KEY_INPUT_END = 0xCF;
constexpr int KEY_INPUT_PGDN = 0xD1;

// The joypad word's bits by meaning, numbered from 0 (bit n is 1 << n).
constexpr int PAD_BIT_DOWN = 0;
constexpr int PAD_BIT_LEFT = 1;
constexpr int PAD_BIT_RIGHT = 2;
constexpr int PAD_BIT_UP = 3;
constexpr int PAD_BIT_B = 4;
constexpr int PAD_BIT_A = 5;
constexpr int PAD_BIT_X = 6;
constexpr int PAD_BIT_Y = 7;
constexpr int PAD_BIT_START = 9;
constexpr int PAD_BIT_SHOULDER_RIGHT = 10;
constexpr int PAD_BIT_SHOULDER_LEFT = 11;
constexpr int PAD_BIT_BACK = 12;

constexpr int DX_INPUT_PAD1 = 1;

constexpr int PAD_INPUT_DOWN = 0x0001;
constexpr int PAD_INPUT_LEFT = 0x0002;
constexpr int PAD_INPUT_RIGHT = 0x0004;
constexpr int PAD_INPUT_UP = 0x0008;

// Headless: runs a new input script, the next loop iteration being its frame 1, without restarting the
// platform (so everything loaded stays valid). False, keeping the old script, when not headless or when
// the script is malformed.
bool RestartInputScript(std::string_view script);

// True in the frame after the window lost the keyboard focus (headless: in the frames the script names
// FOCUS_LOST).
bool WindowFocusLost();

// Turns text entry on or off; it is off at start. While it is on the system's input method may take keys
// to compose text, so it stays off except where the player types a name or a path.
void SetTextEntry(bool on);
// The text typed in the frame running, UTF-8 (as the keyboard layout and the input method made it);
// empty while text entry is off. Erasing is not text: Backspace is read as a key.
std::string_view GetInputText();

// Fills 256 bytes, non-zero for each key held.
int GetHitKeyStateAll(char* keyStateBuffer);
// The joypad word of the first game controller; 0 with no pad.
int GetJoypadInputState(int inputType);
// How many game controllers are open: 1 or 0 (headless: 1 when the script holds any joypad input).
int GetJoypadNum();

// A key code by SDL's name for the key ("Z", "Return", "Left Shift", case ignored); 0 for none.
int KeyCodeNamed(std::string_view name);
// SDL's name for the key with this code; empty for a code no key has.
std::string KeyCodeName(int code);
// A joypad bit by its script name (PAD_A ... PAD_BIT15); -1 for none.
int PadBitNamed(std::string_view name);
// The script name of a joypad bit (PAD_A, or PAD_BITn for a bit no button has); empty outside 0..15.
std::string PadBitName(int bit);

} // namespace platform
