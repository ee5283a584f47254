/*
 * Edits one line of UTF-8 search text and tells the caller, frame by frame, whether to search
 * again or that the line has closed. open() seeds the text and starts text entry, update() then
 * changes it, and close() ends text entry for both ways out. The search itself happens outside:
 * the caller reads text() and hands the counts to draw(), which changes nothing here.
 */
#include "scene/select/WheelSearch.h"

#include "platform/input/Input.h"
#include "platform/system/System.h"
#include "platform/text/Text.h"
#include "platform/video/Graphics.h"
#include "resource/Font.h"
#include "resource/Keyboard.h"
#include "resource/Pad.h"

#include <array>
#include <string_view>

namespace
{

// The letters the pad picks from, one UTF-8 character each: a space between words, Latin letters,
// digits and the katakana (the search folds hiragana to them, so they find either).
constexpr std::array<std::string_view, 84> kPickable = {
    " ",  "A",  "B",  "C",  "D",  "E",  "F",  "G",  "H",  "I",  "J",  "K",  "L",  "M",  "N",  "O",  "P",
    "Q",  "R",  "S",  "T",  "U",  "V",  "W",  "X",  "Y",  "Z",  "0",  "1",  "2",  "3",  "4",  "5",  "6",
    "7",  "8",  "9",  "ア", "イ", "ウ", "エ", "オ", "カ", "キ", "ク", "ケ", "コ", "サ", "シ", "ス", "セ",
    "ソ", "タ", "チ", "ツ", "テ", "ト", "ナ", "ニ", "ヌ", "ネ", "ノ", "ハ", "ヒ", "フ", "ヘ", "ホ", "マ",
    "ミ", "ム", "メ", "モ", "ヤ", "ユ", "ヨ", "ラ", "リ", "ル", "レ", "ロ", "ワ", "ヲ", "ン", "ー"};

// The line: under the upper magic line, over the top plate.
constexpr int kLineLeft = 40;
constexpr int kLineTop = 96;
constexpr int kLineRight = 900;
constexpr int kLineHeight = 40;
constexpr std::size_t kLineFont = 4;

// Drops the last UTF-8 character of text.
void eraseLast(std::string& text)
{
    // UTF-8 continuation bytes look like 10xxxxxx, so bytes go until one that is not of that form,
    // the character's first, has gone too. "ア" is E3 82 A2: A2 and 82 match 0x80 under the mask,
    // E3 gives 0xC0 and ends the loop. Empty text stays empty.
    while (!text.empty()) {
        const auto byte = static_cast<unsigned char>(text.back());
        text.pop_back();
        if ((byte & 0xC0) != 0x80)
            return;
    }
}

int padButtonBit(PadButton button)
{
    return Pad::getInstance().followed().padBits[static_cast<std::size_t>(button)];
}

} // namespace

void WheelSearch::open(const std::string& query)
{
    open_ = true;
    // picked_ is left alone, so the picker starts on the letter it last stood on.
    text_ = query;
    platform::SetTextEntry(true);
}

void WheelSearch::close()
{
    open_ = false;
    platform::SetTextEntry(false);
}

WheelSearch::Outcome WheelSearch::update()
{
    const Keyboard& keyboard = Keyboard::getInstance();
    const Pad& pad = Pad::getInstance();
    // Closing is handled before any typing, so text entered in the same frame is not added. Escape
    // comes first and wins over Enter when both are pressed.
    if (keyboard.get(platform::KEY_INPUT_ESCAPE) == 1 || pad.joypad(padButtonBit(PadButton::escape)) == 1) {
        close();
        text_.clear();
        return Outcome::cleared;
    }
    if (keyboard.get(platform::KEY_INPUT_RETURN) == 1 || keyboard.get(platform::KEY_INPUT_NUMPADENTER) == 1 ||
        pad.joypad(padButtonBit(PadButton::decide)) == 1) {
        close();
        return Outcome::kept;
    }
    // The size is added before taking 1 because picked_ is unsigned: from 0 this gives (0 + 84 -
    // 1) % 84 = 83, the last letter, where 0 - 1 would wrap to a huge number.
    if (pad.joypad(platform::PAD_BIT_LEFT) == 1)
        picked_ = (picked_ + kPickable.size() - 1) % kPickable.size();
    if (pad.joypad(platform::PAD_BIT_RIGHT) == 1)
        picked_ = (picked_ + 1) % kPickable.size();
    // Compared at the end, so a letter added and erased within one frame, or erasing from an empty
    // line, counts as no change.
    const std::string before = text_;
    text_ += platform::GetInputText();
    if (pad.joypad(platform::PAD_BIT_X) == 1)
        text_ += kPickable[picked_];
    if (keyboard.get(platform::KEY_INPUT_BACK) == 1 || pad.joypad(platform::PAD_BIT_B) == 1)
        eraseLast(text_);
    return text_ == before ? Outcome::none : Outcome::changed;
}

void WheelSearch::draw(int found, int total) const
{
    const int font = Font::ladder(kLineFont);
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_ALPHA, 200);
    platform::DrawBox(kLineLeft - 12, kLineTop - 8, kLineRight, kLineTop + kLineHeight,
                      platform::GetColor(7, 8, 19), true);
    // Only the backing box is see-through; the frame and the text are drawn solid.
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_NOBLEND, 0);
    platform::DrawBox(kLineLeft - 12, kLineTop - 8, kLineRight, kLineTop + kLineHeight,
                      platform::GetColor(199, 148, 71), false);
    const std::string line = "検索: " + text_;
    platform::DrawStringToHandle(kLineLeft, kLineTop, line, platform::GetColor(255, 255, 255), font, 0,
                                 false);
    int x =
        kLineLeft + platform::GetDrawStringWidthToHandle(line, static_cast<int>(line.size()), font, false);
    // The letter the pad's X adds, after the text.
    const std::string picker = std::string("[") + std::string(kPickable[picked_]) + "]";
    platform::DrawStringToHandle(x + 4, kLineTop, picker, platform::GetColor(120, 120, 150), font, 0, false);
    const std::string count =
        found > 0 ? std::to_string(found) + " / " + std::to_string(total) + " 曲" : "該当する曲がありません";
    // Measured first so that the count can end at x = 888 whatever its length: 120 pixels of text
    // start at 768.
    const int width =
        platform::GetDrawStringWidthToHandle(count, static_cast<int>(count.size()), font, false);
    platform::DrawStringToHandle(
        kLineRight - 12 - width, kLineTop, count,
        found > 0 ? platform::GetColor(255, 224, 148) : platform::GetColor(255, 160, 160), font, 0, false);
}
