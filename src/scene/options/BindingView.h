#pragma once

#include "scene/options/OptionsSubScreen.h"

#include <string>
#include <string_view>

class KeyHints;

// The inputs of every logical button, keys or joypad: decide on a button's row, then press the input to
// bind (Esc cancels). An input another button had goes to this one, and the other gets its default back,
// which the notice tells. The last row puts every binding of the kind back to its default.
class BindingView : public OptionsSubScreen
{
  public:
    explicit BindingView(bool pad);

    bool update(Settings& settings, Notice& notice) override;
    void draw(const Settings& settings, const Notice& notice) const override;

    // The button's name as the rows show it.
    static std::string_view buttonName(PadButton button);
    // The keys of the list, "↑↓：選ぶ　Z：割り当てを変える　Esc：戻る" naming them as bound.
    static std::string hint(const KeyHints& keys);

  private:
    bool pad_;
    int cursor_ = 0;
    bool waiting_ = false;
    // The joypad word of the frame before, so only a button pressed while waiting binds.
    int padWordBefore_ = 0;

    // The input pressed freshly this frame while waiting; -1 for none.
    int pressedInput();
    std::string inputsText(const Settings& settings, int button) const;
    // What became of a button whose input another took: its default back, or (when that too is taken)
    // the inputs the taker gave up.
    std::string revertedNotice(const Settings& settings, PadButton button) const;
};
