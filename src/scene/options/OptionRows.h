#pragma once

#include "settings/Settings.h"

#include <span>
#include <string>
#include <string_view>

// The screens a row of the options list opens with decide.
enum class OptionScreen {
    none,
    keys,
    pad,
    calibration,
    folders,
};

// One row of the options list: one setting, or a screen of them.
struct OptionRow {
    std::string_view label;
    // The value as shown; null for a row that only opens a screen.
    std::string (*value)(const Settings&) = nullptr;
    // Moves the value one step towards direction (-1 or 1), held inside its range; null when Left and
    // Right do nothing here. An on/off row flips whichever way, and on decide too.
    void (*step)(Settings&, int direction) = nullptr;
    bool onOff = false;
    OptionScreen screen = OptionScreen::none;
};

// Every row, in the order the list shows them.
std::span<const OptionRow> optionRows();
// The audio offset's step, shared by its row and the calibration screen.
void stepAudioOffset(Settings& settings, int direction);
std::string audioOffsetText(const Settings& settings);
