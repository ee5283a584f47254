/*
 * Edits the bindings of one kind of input, keys or joypad, in two modes: moving through the rows,
 * and waiting for the input to bind to the chosen row. update() switches between the modes and
 * writes straight into the settings it is given, while draw() reads the same cursor and mode. Row
 * number, cursor and PadButton value are one and the same number, with the defaults row just after
 * the last button. update() returns false only for escape in the list, not while waiting.
 */
#include "scene/options/BindingView.h"

#include "platform/input/Input.h"
#include "resource/KeyHints.h"
#include "resource/Keyboard.h"
#include "resource/Pad.h"
#include "scene/options/OptionsPanel.h"
#include "ui/MenuKeys.h"

#include <array>

namespace
{

// Indexed by the value of PadButton, so the order here must follow that enum.
constexpr std::array<std::string_view, kPadButtonCount> kButtonNames{
    "左", "上", "右", "下", "決定", "リトライ", "低速移動", "戻る", "早送り・設定"};
constexpr std::string_view kDefaultsRow = "すべて初期設定に戻す";
constexpr std::string_view kWaitingForKey = "割り当てるキーを押してください（Esc：やめる）";
constexpr std::string_view kWaitingForButton = "割り当てるボタンを押してください（Esc：やめる）";
constexpr std::string_view kRestored = "すべて初期設定に戻しました";
constexpr int kJoypadBits = 16;

} // namespace

BindingView::BindingView(bool pad) : pad_(pad) {}

std::string_view BindingView::buttonName(PadButton button)
{
    return kButtonNames[static_cast<std::size_t>(button)];
}

std::string BindingView::hint(const KeyHints& keys)
{
    return keys.pair(PadButton::up, PadButton::down) + "：選ぶ　" + keys.name(PadButton::decide) +
           "：割り当てを変える　" + keys.name(PadButton::escape) + "：戻る";
}

std::string BindingView::revertedNotice(const Settings& settings, PadButton button) const
{
    const auto index = static_cast<std::size_t>(button);
    const InputBindings defaults = InputBindings::defaults();
    // Only the kind this view edits is compared; the button's other inputs do not matter to the
    // notice.
    const bool asDefault = pad_ ? settings.bindings.padBits[index] == defaults.padBits[index]
                                : settings.bindings.keys[index] == defaults.keys[index];
    const std::string name = "「" + std::string(buttonName(button)) + "」";
    return asDefault ? name + "は初期設定に戻りました"
                     : name + "は " + inputsText(settings, static_cast<int>(button)) + " になりました";
}

int BindingView::pressedInput()
{
    if (!pad_) {
        const Keyboard& keyboard = Keyboard::getInstance();
        // When several keys go down in one frame the lowest code wins. Keys without a name are
        // passed over and cannot be bound here.
        for (int code = 1; code < 256; ++code) {
            if (keyboard.get(code) == 1 && !platform::KeyCodeName(code).empty())
                return code;
        }
        return -1;
    }
    const int word = platform::GetJoypadInputState(platform::DX_INPUT_PAD1);
    // Keeps the bits that are set now and were not set a frame ago: with 0b0001 before and 0b0101
    // now, fresh is 0b0100 and bit 2 is returned.
    const int fresh = word & ~padWordBefore_;
    padWordBefore_ = word;
    for (int bit = 0; bit < kJoypadBits; ++bit) {
        if ((fresh & (1 << bit)) != 0)
            return bit;
    }
    return -1;
}

bool BindingView::update(Settings& settings, Notice& notice)
{
    const Pad& pad = Pad::getInstance();
    if (waiting_) {
        // Esc always cancels: it is read as a key, whatever the buttons are bound to.
        if (Keyboard::getInstance().get(platform::KEY_INPUT_ESCAPE) == 1) {
            waiting_ = false;
            return true;
        }
        // Esc has been dealt with by now, so in key mode it can never become a button's binding
        // here.
        const int input = pressedInput();
        if (input < 0)
            return true;
        waiting_ = false;
        std::vector<PadButton> reverted;
        settings.bindings =
            settings.bindings.rebound(static_cast<PadButton>(cursor_), input, pad_, &reverted);
        // The new bindings must already be in settings, because revertedNotice() reads there what
        // each button ended up with.
        for (PadButton button : reverted)
            notice.show(revertedNotice(settings, button));
        return true;
    }
    if (pad.get(PadButton::escape) == 1)
        return false;
    const int rows = kPadButtonCount + 1;
    // Adding rows keeps the sum from going negative: with ten rows, a step of -1 from row 0 gives
    // (0 - 1 + 10) % 10 = 9, the defaults row.
    cursor_ = (cursor_ + menuKeys::vertical() + rows) % rows;
    if (pad.get(PadButton::decide) != 1)
        return true;
    if (cursor_ < kPadButtonCount) {
        waiting_ = true;
        // Notes the joypad buttons already down, so the decide press that began the wait is not
        // taken as the input to bind.
        padWordBefore_ = platform::GetJoypadInputState(platform::DX_INPUT_PAD1);
        return true;
    }
    const InputBindings defaults = InputBindings::defaults();
    // Only this view's kind is put back; the other kind keeps the player's bindings.
    if (pad_)
        settings.bindings.padBits = defaults.padBits;
    else
        settings.bindings.keys = defaults.keys;
    notice.show(std::string(kRestored));
    return true;
}

std::string BindingView::inputsText(const Settings& settings, int button) const
{
    const auto index = static_cast<std::size_t>(button);
    if (pad_) {
        const int bit = settings.bindings.padBits[index];
        const std::string name = platform::PadBitName(bit);
        // PAD_A reads as A; a bit no button sets has only its number.
        const std::string shown = name.starts_with("PAD_BIT") ? "" : "（" + name.substr(4) + "）";
        return "ボタン" + std::to_string(bit) + shown;
    }
    const std::string names = inputNames(settings.bindings.keys[index], false);
    return names.empty() ? "なし" : names;
}

void BindingView::draw(const Settings& settings, const Notice& notice) const
{
    optionsPanel::drawPage(pad_ ? "パッド設定" : "キー設定");
    for (int button = 0; button < kPadButtonCount; ++button) {
        const bool chosen = button == cursor_;
        const std::string value = chosen && waiting_ ? "…" : inputsText(settings, button);
        optionsPanel::drawRow(button, kButtonNames[static_cast<std::size_t>(button)], value, chosen, false);
    }
    optionsPanel::drawRow(kPadButtonCount, kDefaultsRow, "", cursor_ == kPadButtonCount, false);
    // Waiting, Esc is read as a key whatever the buttons are bound to.
    optionsPanel::drawFooter(notice.text(), !waiting_ ? hint(KeyHints::current())
                                            : pad_    ? std::string(kWaitingForButton)
                                                      : std::string(kWaitingForKey));
}
