#pragma once

#include "scene/AbstractScene.h"
#include "ui/ChoiceMenu.h"

#include <memory>
#include <string>

class KeyHints;

// The first scene: the title picture and a pulsing prompt, waiting for a fresh press of decide (Z, Enter,
// pad A). C (pad X) opens the options; Esc (pad Back) asks whether to quit the game.
class TitleScene : public AbstractScene
{
  public:
    // The pulsing prompt ("Zキーを押してゲームを開始します") and the options hint under it ("C：設定"),
    // naming the keys as bound.
    static std::string prompt(const KeyHints& keys);
    static std::string optionsHint(const KeyHints& keys);

    explicit TitleScene(IOnSceneChangedListener* sceneListener);

    void update() override;
    void draw() override;
    // The prompt's font settings and the plain blend mode, as draw leaves them: the frame rate drawn later
    // takes the title's edged type.
    void keepDrawSettings() override;

    // The prompt's opacity after count frames on the title: a sine of period 180 frames from 128.
    static int promptAlpha(int count);
    // The options hint's font size for a picture shown at this scale (GetShownScale): 16 at full size,
    // larger in a smaller window so that it is never shown under 14 pixels.
    static int optionsHintSize(double shownScale);

  private:
    // Frames spent on the title without decide being pressed.
    int count = 0;
    // The quit question; null while it is not asked.
    std::unique_ptr<ChoiceMenu> quitDialog;

    void updateQuitDialog();
};
