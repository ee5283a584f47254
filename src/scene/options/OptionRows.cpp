/*
 * Builds the fixed table that drives the options list, pairing each label with a function that
 * words the setting and one that steps it. The step functions change only the Settings handed to
 * them and keep the result in range; putting it in force is left to the caller. OptionsScene goes
 * through the same table to draw and to act on input, so the order here is the order on screen.
 */
#include "scene/options/OptionRows.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <iterator>

namespace
{

constexpr int kVolumeStep = 5;
constexpr int kOffsetStep = 5;

// Adds to the value without snapping it to multiples of step: an offset of 3 goes to 8, not 5. At
// a limit the clamp leaves it unchanged.
void stepWithin(int& value, int direction, int step, int low, int high)
{
    value = std::clamp(value + direction * step, low, high);
}

std::string onOffText(bool on)
{
    return on ? "オン" : "オフ";
}

std::string windowSizeText(const Settings& settings)
{
    // Not chosen yet: the launcher opens at the largest.
    std::string size = Settings::kWindowSizes[std::max(settings.windowSize, 0)];
    // The entry must contain an 'x': with none, find gives npos and replace throws.
    const auto cross = size.find('x');
    return size.replace(cross, 1, "×");
}

std::string loudnessText(const Settings& settings)
{
    if (!settings.loudnessTargetLufs)
        return onOffText(false);
    char text[32];
    std::snprintf(text, sizeof text, "%g LUFS", *settings.loudnessTargetLufs);
    return text;
}

// From the quietest target to the loudest, then off (songs at their own level); off steps back to the
// loudest.
void stepLoudness(Settings& settings, int direction)
{
    // A reference to the optional itself, so reset() switches the setting off.
    auto& target = settings.loudnessTargetLufs;
    if (!target) {
        if (direction < 0)
            target = Settings::kLoudestLoudnessLufs;
        return;
    }
    // Only a step up from the loudest switches off. A target less than one below it is clamped to
    // the loudest first.
    if (direction > 0 && *target >= Settings::kLoudestLoudnessLufs)
        target.reset();
    else
        target =
            std::clamp(*target + direction, Settings::kQuietestLoudnessLufs, Settings::kLoudestLoudnessLufs);
}

// The size is spelled out: a row removed without lowering it leaves an empty row at the end. A row
// marked onOff needs a step function, since decide calls it unchecked.
const std::array<OptionRow, 11> kRows{{
    {"ウィンドウサイズ", windowSizeText,
     [](Settings& s, int direction) {
         // Unset (negative) counts as entry 0, the one shown, so a step right from -1 gives 1 and
         // the text changes.
         s.windowSize = std::max(s.windowSize, 0);
         stepWithin(s.windowSize, direction, 1, 0, static_cast<int>(std::size(Settings::kWindowSizes)) - 1);
     }},
    {"フルスクリーン", [](const Settings& s) { return onOffText(s.fullscreen); },
     [](Settings& s, int) { s.fullscreen = !s.fullscreen; }, true},
    {"音楽の音量", [](const Settings& s) { return std::to_string(s.musicVolume); },
     [](Settings& s, int direction) {
         stepWithin(s.musicVolume, direction, kVolumeStep, 0, Settings::kMaxVolume);
     }},
    {"効果音の音量", [](const Settings& s) { return std::to_string(s.effectsVolume); },
     [](Settings& s, int direction) {
         stepWithin(s.effectsVolume, direction, kVolumeStep, 0, Settings::kMaxVolume);
     }},
    {"音ずれ補正", audioOffsetText, stepAudioOffset, false, OptionScreen::calibration},
    {"音量の目標", loudnessText, stepLoudness},
    {"キー設定", nullptr, nullptr, false, OptionScreen::keys},
    {"パッド設定", nullptr, nullptr, false, OptionScreen::pad},
    {"光の演出を抑える", [](const Settings& s) { return onOffText(s.reducedFlashing); },
     [](Settings& s, int) { s.reducedFlashing = !s.reducedFlashing; }, true},
    {"フレームレート表示", [](const Settings& s) { return onOffText(s.showFrameRate); },
     [](Settings& s, int) { s.showFrameRate = !s.showFrameRate; }, true},
    {"曲フォルダ",
     [](const Settings& s) {
         return s.musicFolders.empty() ? std::string("なし") : std::to_string(s.musicFolders.size()) + " 件";
     },
     nullptr, false, OptionScreen::folders},
}};

} // namespace

std::span<const OptionRow> optionRows()
{
    return kRows;
}

void stepAudioOffset(Settings& settings, int direction)
{
    stepWithin(settings.audioOffsetMs, direction, kOffsetStep, -Settings::kAudioOffsetLimitMs,
               Settings::kAudioOffsetLimitMs);
}

std::string audioOffsetText(const Settings& settings)
{
    char text[32];
    std::snprintf(text, sizeof text, "%+d ms", settings.audioOffsetMs);
    // The format would show zero as "+0 ms"; other values keep their sign, as in "+15 ms".
    return settings.audioOffsetMs == 0 ? std::string("0 ms") : std::string(text);
}
