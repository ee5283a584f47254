#pragma once

#include "scene/options/OptionsSubScreen.h"

#include <string>
#include <string_view>

class KeyHints;

// The music folders read besides the game's own: one row each, and a last row to add one by typing its
// path (Enter adds, Backspace erases, Esc stops typing). Delete (pad: the x button) takes the chosen folder
// off the list; its songs stay where they are. A path that is no folder is refused with a notice.
class FolderView : public OptionsSubScreen
{
  public:
    static constexpr std::string_view kNoSuchFolder = "そのフォルダは見つかりません";
    static constexpr std::string_view kAlreadyListed = "そのフォルダはもう入っています";
    // The keys of the list, "↑↓：選ぶ　Z：追加　Delete/X：外す　Esc：戻る" naming them as bound (Delete is
    // read as a key, whatever the buttons are bound to).
    static std::string hint(const KeyHints& keys);

    FolderView() = default;
    // Text entry goes off with the screen.
    ~FolderView() override;
    FolderView(const FolderView&) = delete;
    FolderView& operator=(const FolderView&) = delete;

    bool update(Settings& settings, Notice& notice) override;
    void draw(const Settings& settings, const Notice& notice) const override;

  private:
    int cursor_ = 0;
    bool typing_ = false;
    std::string typed_;

    void updateTyping(Settings& settings, Notice& notice);
    void stopTyping();
};
