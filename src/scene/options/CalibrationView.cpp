/*
 * Loops a click track exactly one beat long and lights a circle from the position at which that
 * track is heard, not from a frame count, so sound and flash cannot drift apart. The constructor
 * builds the samples and starts the loop. Each draw() asks heardMs() for the position and has
 * flashAlpha() turn it into an opacity, while update() only moves the offset in the settings.
 */
#include "scene/options/CalibrationView.h"

#include "platform/audio/Sound.h"
#include "platform/system/System.h"
#include "platform/text/Text.h"
#include "platform/video/Graphics.h"
#include "resource/Font.h"
#include "resource/Image.h"
#include "resource/KeyHints.h"
#include "resource/Pad.h"
#include "scene/options/OptionRows.h"
#include "scene/options/OptionsPanel.h"
#include "ui/MenuKeys.h"
#include "ui/PanelLook.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{

constexpr int kRate = 44100;
// 44100 * 500 / 1000 = 22050 frames. The loop has no other timing, so this length alone sets the
// tempo.
constexpr long long kBeatFrames = kRate * CalibrationView::kBeatMs / 1000;
// A bright tick: a high tone dying away within a few hundredths of a second.
constexpr double kClickHz = 1760.0;
constexpr double kClickDecayMs = 8.0;
// At 40 ms the level has fallen by e^-5, to under 1 % of its start, so the cut to silence is
// hardly a step.
constexpr int kClickMs = 40;
constexpr double kClickLevel = 0.6;
// Reduced flashing keeps the flash to a glow.
constexpr int kReducedFlashAlpha = 90;
constexpr int kCircleY = 430;
constexpr double kSwell = 0.06;
constexpr std::string_view kHowTo = "カチッという音と光が重なるように合わせてください";
constexpr std::string_view kWhichWay = "＋で光が早く、−で光が遅くなります";

// One beat of the click track: the click, then silence until the next.
std::vector<std::int16_t> clickBeat()
{
    // Two samples per frame, the same value for left and right. Zero-filling supplies the silence
    // after the click.
    std::vector<std::int16_t> samples(static_cast<std::size_t>(kBeatFrames) * 2, 0);
    constexpr double kPi = 3.14159265358979323846;
    for (int frame = 0; frame < kRate * kClickMs / 1000; ++frame) {
        const double seconds = static_cast<double>(frame) / kRate;
        const double level = kClickLevel * std::exp(-seconds * 1000.0 / kClickDecayMs);
        const auto sample =
            static_cast<std::int16_t>(32767.0 * level * std::sin(2.0 * kPi * kClickHz * seconds));
        samples[static_cast<std::size_t>(frame) * 2] = sample;
        samples[static_cast<std::size_t>(frame) * 2 + 1] = sample;
    }
    return samples;
}

int circleHandle()
{
    return Image::getInstance().magicCircle[2]->handle;
}

} // namespace

CalibrationView::CalibrationView()
{
    softSound_ = platform::MakeSoftSoundFromSamples(clickBeat(), kRate);
    sound_ = platform::LoadSoundMemFromSoftSound(softSound_, 1);
    // It stands in for a song: the music volume is the one to hear it at.
    platform::SetMusicFlagSoundMem(true, sound_);
    platform::PlaySoundMem(sound_, platform::DX_PLAYTYPE_LOOP);
}

CalibrationView::~CalibrationView()
{
    // Released in the reverse order of the constructor: playback, then the sound, then the samples
    // it was made from.
    platform::StopSoundMem(sound_);
    platform::DeleteSoundMem(sound_);
    platform::DeleteSoftSound(softSound_);
}

std::string CalibrationView::hint(const KeyHints& keys)
{
    return keys.pair(PadButton::left, PadButton::right) + "：5ms ずらす　" + keys.name(PadButton::escape) +
           "：戻る";
}

long long CalibrationView::heardMs() const
{
    // A negative position counts as the start of the beat. Otherwise frames become milliseconds:
    // 11025 * 1000 / 44100 = 250.
    const long long position = platform::GetHeardPositionSoundMem(sound_);
    return position < 0 ? 0 : position * 1000 / kRate;
}

int CalibrationView::flashAlpha(long long heardMs)
{
    // The second modulo brings a negative time into 0..499: -20 becomes 480, late in the beat
    // before, and gives no flash. At 75 the opacity is 255 * 75 / 150 = 127.
    const long long sinceBeat = (heardMs % kBeatMs + kBeatMs) % kBeatMs;
    return sinceBeat >= kFlashMs ? 0 : static_cast<int>(255 * (kFlashMs - sinceBeat) / kFlashMs);
}

bool CalibrationView::update(Settings& settings, Notice&)
{
    const Pad& pad = Pad::getInstance();
    // Both buttons just leave. Each step is already in the settings, so there is nothing to
    // confirm or undo.
    if (pad.get(PadButton::escape) == 1 || pad.get(PadButton::decide) == 1)
        return false;
    if (const int direction = menuKeys::horizontal())
        stepAudioOffset(settings, direction);
    return true;
}

void CalibrationView::draw(const Settings& settings, const Notice& notice) const
{
    optionsPanel::drawPage("音ずれ補正");
    optionsPanel::drawRow(0, "補正", audioOffsetText(settings), true, true);
    // The circle stays faintly in view so the eye knows where the flash comes.
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_ALPHA, 60);
    platform::DrawRotaGraph(640, kCircleY, 1.0, 0.0, circleHandle(), true);
    int alpha = flashAlpha(heardMs());
    // Scales the whole fade instead of capping it: 255 becomes 90 and 127 becomes 44, so the shape
    // of the beat stays.
    if (settings.reducedFlashing)
        alpha = alpha * kReducedFlashAlpha / 255;
    if (alpha > 0) {
        platform::SetDrawBlendMode(platform::DX_BLENDMODE_ADD, alpha);
        // A slight swell with the flash, so the beat reads even at a glow.
        const double swell = 1.0 + kSwell * alpha / 255.0;
        platform::DrawRotaGraph(640, kCircleY, swell, 0.0, circleHandle(), true);
    }
    // The text below must not be drawn with the flash's additive blending.
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_NOBLEND, 0);
    const int font = Font::ladder(panelLook::kRowFont);
    for (const auto& [line, row] : {std::pair{kHowTo, 8}, std::pair{kWhichWay, 9}})
        platform::DrawStringToHandle(640 - panelLook::textWidth(line, font) / 2, optionsPanel::rowY(row),
                                     line, panelLook::textColour(), font, 0, false);
    optionsPanel::drawFooter(notice.text(), hint(KeyHints::current()));
}
