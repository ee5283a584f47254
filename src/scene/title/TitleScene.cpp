#include "scene/title/TitleScene.h"

#include "platform/system/System.h"
#include "platform/text/Text.h"
#include "platform/video/Graphics.h"
#include "resource/Image.h"
#include "resource/KeyHints.h"
#include "resource/Pad.h"
#include "sharing/VideoExportJob.h"

#include <algorithm>
#include <cmath>

TitleScene::TitleScene(IOnSceneChangedListener* sceneListener) : AbstractScene(sceneListener) {}

void TitleScene::update()
{
    if (quitDialog) {
        updateQuitDialog();
        return;
    }
    if (Pad::getInstance().get(PadButton::escape) == 1) {
        // No is chosen first: a stray press must not end the game.
        quitDialog = std::make_unique<ChoiceMenu>("ゲームを終了しますか？",
                                                  std::vector<std::string>{"はい", "いいえ"}, 1);
        return;
    }
    const Pad& pad = Pad::getInstance();
    if (pad.options() == 1) {
        listener->onSceneChanged(SceneId::options, Parameter{}, 0, false);
        return;
    }
    // Only a fresh press counts: decide still held from the play before does not skip the title.
    if (pad.get(PadButton::decide) == 1) {
        listener->onSceneChanged(SceneId::musicSelect, Parameter{}, 0, false);
        return;
    }
    ++count;
}

void TitleScene::updateQuitDialog()
{
    const int choice = quitDialog->update();
    if (choice == 0)
        listener->onQuitRequested();
    else if (choice != ChoiceMenu::kNone)
        quitDialog.reset();
}

namespace
{

constexpr int kPromptFontSize = 32;
// Centred below the prompt's line of type at its own size. Grown, it would touch the prompt: it stands in
// the screen's bottom right corner instead.
constexpr int kHintY = 938;
constexpr int kHintRight = 1260;
constexpr int kHintFoot = 950;
constexpr int kHintFontSize = 16;
// The least size the hint is shown at: in a 640 x 480 window size 16 would be 8 pixels, unreadable.
constexpr double kHintShownPixels = 14.0;

} // namespace

std::string TitleScene::prompt(const KeyHints& keys)
{
    return keys.name(PadButton::decide, "キー") + "を押してゲームを開始します";
}

std::string TitleScene::optionsHint(const KeyHints& keys)
{
    return keys.options() + "：設定";
}

void TitleScene::draw()
{
    platform::DrawGraph(0, 0, Image::getInstance().title->handle, true);
    const unsigned int black = platform::GetColor(0, 0, 0);
    const unsigned int white = platform::GetColor(255, 255, 255);
    const KeyHints keys = KeyHints::current();
    // Steady beneath the pulsing prompt, in the same edged type, small.
    platform::ChangeFontType(platform::DX_FONTTYPE_EDGE);
    const int hintSize = optionsHintSize(platform::GetShownScale());
    platform::SetFontSize(hintSize);
    const std::string hint = optionsHint(keys);
    const int hintWidth = platform::GetDrawStringWidth(hint, static_cast<int>(hint.size()));
    if (hintSize == kHintFontSize)
        platform::DrawString(640 - hintWidth / 2, kHintY, hint, black, white);
    else
        platform::DrawString(kHintRight - hintWidth, kHintFoot - hintSize, hint, black, white);
    platform::SetFontSize(kPromptFontSize);
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_ALPHA, promptAlpha(count));
    const std::string shownPrompt = prompt(keys);
    int width = platform::GetDrawStringWidth(shownPrompt, static_cast<int>(shownPrompt.size()), false);
    platform::DrawString(640 - width / 2, 900, shownPrompt, black, white);
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_NOBLEND, 0);
    drawVideoExportMark(VideoExportJob::current());
    if (quitDialog)
        quitDialog->draw();
}

int TitleScene::optionsHintSize(double shownScale)
{
    return std::max(kHintFontSize, static_cast<int>(std::ceil(kHintShownPixels / shownScale)));
}

int TitleScene::promptAlpha(int count)
{
    // Two degrees a frame; the angle in single precision, its sine rounded back to single precision.
    float angle = static_cast<float>(count) * 0.034906585f;
    float sine = static_cast<float>(std::sin(static_cast<double>(angle)));
    return static_cast<int>(sine * 128.0f + 128.0f);
}

void TitleScene::keepDrawSettings()
{
    platform::SetFontSize(kPromptFontSize);
    platform::ChangeFontType(platform::DX_FONTTYPE_EDGE);
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_NOBLEND, 0);
}
