/*
 * Draws the end-of-play panel and derives the play's mark from the boss's phase and the player's
 * lives. The mark is worked out afresh on every draw, then the box, the heading, the level and the
 * lines below it are painted in turn, each at a fixed height. The public fields are only read
 * here: they choose which record line, replay line and prompt appear. The frame counter drives
 * both the fade of the replay line and the pulse of the prompt. Whatever switches to alpha
 * blending switches it off again, so later drawing is not left translucent.
 */
#include "play/Result.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "actor/Boss.h"
#include "actor/EnemyManager.h"
#include "actor/Player.h"
#include "platform/system/System.h"
#include "platform/text/Text.h"
#include "platform/video/Graphics.h"
#include "resource/Font.h"
#include "resource/KeyHints.h"
#include "ui/PanelLook.h"

namespace
{

// Ladder fonts: size 32 for the heading, the level and the congratulation, size 24 for the prompt.
constexpr std::size_t kTextFont = 5;
constexpr std::size_t kPromptFont = 4;
// The phase reached when all ten were won, and the lives of a play that lost none.
constexpr int kLastPhase = 10;
constexpr int kFullLives = 4;

constexpr std::string_view kHeading = "- Result -";
constexpr const char* kLevelFormat = "到達ステージは Lv%d です";
constexpr std::string_view kPerfect = "PERFECT！";
constexpr std::string_view kCongratulations = "CONGRATULATIONS！";
constexpr std::string_view kNewRecord = "新記録！";
constexpr std::string_view kSavedReplay = "リプレイを保存しました";

std::string_view notKeptLine(StoreFault fault)
{
    switch (fault) {
    case StoreFault::none:
        return {};
    case StoreFault::unavailable:
        return "記録ファイルを開けないため、記録は保存されませんでした";
    case StoreFault::busy:
        return "記録ファイルが他のプログラムに使われていて、保存できませんでした";
    case StoreFault::readOnly:
        return "記録ファイルが読み取り専用のため、保存できませんでした";
    case StoreFault::full:
        return "ディスクに空きがないため、記録を保存できませんでした";
    case StoreFault::other:
        break;
    }
    // Reached by StoreFault::other and by a value no case names, so a fault always gets some
    // wording.
    return "記録ファイルに書き込めず、記録を保存できませんでした";
}

} // namespace

std::string Result::prompt(const KeyHints& keys)
{
    return keys.name(PadButton::decide, "キー") + "を押すとタイトルに戻ります";
}

std::string Result::watchingPrompt(const KeyHints& keys)
{
    return keys.name(PadButton::decide, "キー") + "を押すと終了します";
}

// The two flags never hold together: phase 10 with 4 lives is perfect, phase 10 with 3 lives is
// congratulations, and phase 9 is neither. The lives are compared for equality, so kFullLives has
// to match the number a play starts with.
PlayMark Result::markOf(const EnemyManager& enemies, const Player& player)
{
    PlayMark mark;
    mark.level = enemies.getBoss()->phase;
    mark.perfect = mark.level == kLastPhase && player.lives == kFullLives;
    mark.congratulations = mark.level == kLastPhase && !mark.perfect;
    return mark;
}

void Result::draw(const EnemyManager& enemies, const Player& player)
{
    const PlayMark mark = markOf(enemies, player);
    const unsigned int white = platform::GetColor(255, 255, 255);
    const int textFont = Font::ladder(kTextFont);

    platform::SetDrawBlendMode(platform::DX_BLENDMODE_ALPHA, 200);
    platform::DrawBox(240, 280, 1040, 680, platform::GetColor(0, 0, 0), true);
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_NOBLEND, 0);

    panelLook::drawCentred(kHeading, 380, white, textFont);
    // Centred by the width of the format itself, not of the line as drawn.
    platform::DrawFormatStringToHandle(640 - panelLook::textWidth(kLevelFormat, textFont) / 2, 480, white,
                                       textFont, kLevelFormat, mark.level);
    if (mark.perfect || mark.congratulations)
        panelLook::drawCentred(mark.perfect ? kPerfect : kCongratulations, 530,
                               platform::GetColor(255, 255, 0), textFont);
    // Both lines sit at height 580, so at most one is drawn, and a new record wins over a fault.
    if (newRecord)
        panelLook::drawCentred(kNewRecord, 580, platform::GetColor(255, 160, 64), textFont);
    else if (recordFault != StoreFault::none)
        panelLook::drawCentred(notKeptLine(recordFault), 580, panelLook::warningColour(),
                               Font::ladder(kPromptFont));

    if (!savedReplay.empty() && count < kSavedFrames)
        drawSavedReplay();

    // 4.5 degrees per frame: one pulse every 80 frames, starting at half transparency. The crest would
    // reach 256, one past the strongest alpha.
    const float phaseAngle = static_cast<float>(count) * 0.07853982f;
    const float wave = static_cast<float>(std::sin(static_cast<double>(phaseAngle)));
    // Frame 0 gives 128, frame 20 gives 256 cut to 255, and frame 60 gives 0, where the prompt
    // vanishes for a moment.
    const int alpha = std::min(255, static_cast<int>(wave * 128.0f + 128.0f));
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_ALPHA, alpha);
    panelLook::drawCentred(watching ? watchingPrompt(KeyHints::current()) : prompt(KeyHints::current()), 630,
                           white, Font::ladder(kPromptFont));
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_NOBLEND, 0);
}

void Result::drawSavedReplay() const
{
    // Multiplying before dividing keeps the integer steps fine. At count 0 the result is 765, cut
    // to 255; it is still 255 at count 120, then 127 at 150 and 4 at 179. The caller stops at
    // kSavedFrames, so the value does not go negative.
    const int alpha = std::min(255, (kSavedFrames - count) * 255 / kSavedFadeFrames);
    const int font = Font::ladder(panelLook::kHintFont);
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_ALPHA, alpha);
    panelLook::drawCentred(kSavedReplay, 422, panelLook::textColour(), font);
    panelLook::drawCentred(savedReplay, 442, panelLook::textColour(), font);
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_NOBLEND, 0);
}
