#pragma once

#include "scene/AbstractScene.h"
#include "scene/options/OptionsSubScreen.h"
#include "settings/Settings.h"
#include "ui/Notice.h"

#include <memory>
#include <string>
#include <string_view>

class KeyHints;

// The options list, opened from the title: Up and Down choose a row, Left and Right change its value (in
// force at once), decide opens a row's screen (bindings, calibration, folders). Esc (pad Back) saves the
// settings and goes back to the title; when they cannot be saved it says so once and stays.
class OptionsScene : public AbstractScene
{
  public:
    static constexpr std::string_view kHeading = "設定";
    static constexpr std::string_view kNotSaved = "設定を保存できませんでした（変更は有効です）";
    static constexpr std::string_view kReadOnly =
        "設定ファイルが読み取り専用のため保存しませんでした（変更は有効です）";

    // The keys of the list, "↑↓：選ぶ　←→：変える　Z：決定　Esc：保存して戻る" naming them as bound.
    static std::string hint(const KeyHints& keys);

    explicit OptionsScene(IOnSceneChangedListener* sceneListener);
    ~OptionsScene() override;

    void update() override;
    void draw() override;

    // The row under the cursor; the line shown under the list; whether a row's screen is open.
    int cursor() const { return cursor_; }
    const std::string& notice() const { return notice_.text(); }
    bool subScreenOpen() const { return subScreen_ != nullptr; }

  private:
    // The settings as they were when the list opened: leaving with them unchanged writes nothing.
    Settings entered_;
    int cursor_ = 0;
    Notice notice_;
    std::unique_ptr<OptionsSubScreen> subScreen_;
    bool toldNotSaved_ = false;

    void updateList(Settings& settings);
    // Saves and goes back to the title; false (with the notice shown) when saving failed the first time.
    bool leave();
};
