#pragma once

#include "scene/AbstractScene.h"
#include "ui/ChoiceMenu.h"

#include <memory>

#include <string_view>

// The first scene: the title picture and a pulsing prompt, waiting for a fresh press of decide (Z, Enter,
// pad A). C (pad X) opens the options; Esc (pad Back) asks whether to quit the game.
class TitleScene : public AbstractScene
{
  public:
    static constexpr std::string_view kPrompt = "Zキーを押してゲームを開始します";
    static constexpr std::string_view kOptionsHint = "C：設定";

    explicit TitleScene(IOnSceneChangedListener* sceneListener);

    void update() override;
    void draw() override;
    // The prompt's font settings and the plain blend mode, as draw leaves them: the frame rate drawn later
    // takes the title's edged type.
    void keepDrawSettings() override;

    // The prompt's opacity after count frames on the title: a sine of period 180 frames from 128.
    static int promptAlpha(int count);

  private:
    // Frames spent on the title without decide being pressed.
    int count = 0;
    // The quit question; null while it is not asked.
    std::unique_ptr<ChoiceMenu> quitDialog;

    void updateQuitDialog();
};
