#pragma once

#include "resource/PadButton.h"

#include <array>
#include <span>
#include <string>
#include <utility>
#include <vector>

// Which keys and which joypad bit drive each logical button. Each key and each bit drives one button at
// most.
struct InputBindings {
    // Key codes (KEY_INPUT_Z ...) per button, merged into it in this order.
    std::array<std::vector<int>, kPadButtonCount> keys;
    // The joypad bit (see platform/input/Input.h) each button reads.
    std::array<int, kPadButtonCount> padBits{};

    // The bindings the game always had: arrows, Z and Enter to decide, X, Left Shift to move slowly, Esc,
    // Left Ctrl and C; the pad's d-pad, A, B, left shoulder, back and bit 8.
    static InputBindings defaults();
    bool operator==(const InputBindings&) const = default;

    // The joypad bit the title's options key reads besides the c button's own: the pad's X while no button
    // is bound to it (none is by default, and c's own bit is one no controller button sets); -1 otherwise.
    int spareOptionsBit() const;

    // Whether the key (or the joypad bit) drives one of these buttons: a screen's key of its own gives way
    // to the buttons the screen reads.
    bool keyTaken(int key, std::span<const PadButton> buttons) const;
    bool bitTaken(int bit, std::span<const PadButton> buttons) const;

    // These bindings with one key (pad: one joypad bit) as the button's only input. Another button that
    // had it gets its default back as resolveBindings says, and is added to *reverted.
    InputBindings rebound(PadButton button, int input, bool pad, std::vector<PadButton>* reverted) const;
};

// Inputs by name, comma-separated, as settings.ini writes them and the options show them: keys as SDL
// names them ("Z, Return"), joypad bits by their script names (PAD_A).
std::string inputNames(const std::vector<int>& inputs, bool pad);

// One binding as the player wrote it, in the order the player wrote them.
struct ChosenBinding {
    PadButton button = PadButton::left;
    std::vector<int> inputs;
};

// The bindings from the player's choices over the defaults. An input bound twice goes to the later
// choice, and the button that had it earlier gets its default back; a button's default inputs that
// another button took are left out, and a button left with none takes the defaults of the button that
// took its own, as in a swap (a button is left without any only when the player's own bindings hold
// both). *reverted gets (earlier, later) for each button
// sent back to its default.
using BindingTable = std::array<std::vector<int>, kPadButtonCount>;
// The joypad bits as a table of one input per button, and back (a button left without any takes its
// default bit).
BindingTable padTable(const std::array<int, kPadButtonCount>& bits);
std::array<int, kPadButtonCount> padBitsOf(const BindingTable& table);
BindingTable resolveBindings(const BindingTable& defaults, const std::vector<ChosenBinding>& chosen,
                             std::vector<std::pair<PadButton, PadButton>>* reverted);
