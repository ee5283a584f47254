#include "scene/select/SelectPoint.h"

#include "music/NewMusic.h"
#include "object/Object.h"
#include "platform/system/System.h"
#include "platform/text/Text.h"
#include "platform/video/Graphics.h"
#include "records/Records.h"
#include "resource/Font.h"
#include "resource/Image.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace
{

// Ladder handle of the "No.n" label (size 24), also used for the length and the unreadable mark.
constexpr std::size_t kNumberFont = 4;
// The free band of the plate between its top rim and the name, right of the number's tab: the length or
// the unreadable mark, right-aligned.
constexpr int kFactsRight = 235;
constexpr int kFactsTop = -44;
constexpr const char* kUnreadableMark = "読めません";
// Before the length of a damaged song, which is what decodes of it.
constexpr const char* kDamagedMark = "破損 ";
// The song's record, small (size 16) and right-aligned in the number's tab, level with the number; a long
// number pushes it right rather than under it.
constexpr std::size_t kRecordFont = 3;
constexpr int kRecordRight = -40;
constexpr int kRecordTop = -48;
constexpr int kNumberLeft = -160;
constexpr int kRecordGap = 6;

// Draws a name centred on the plate with the largest ladder font in which it fits.
void drawCentredName(const std::string& name, float x, float y, unsigned int colour)
{
    auto& font = Font::getInstance();
    int handle = font.getFitHandle(name, font.sizeLadder);
    int width = platform::GetDrawStringWidthToHandle(name, static_cast<int>(name.size()), handle, false);
    // Centred texts drop the odd pixel of their width: the halving is meant to be whole.
    // NOLINTNEXTLINE(bugprone-integer-division)
    platform::DrawFormatStringToHandle(static_cast<int>(x - static_cast<float>(width / 2)),
                                       static_cast<int>(y), colour, handle, "%s", name.c_str());
}

// "m:ss" right-aligned on the number's line, after the mark.
void drawLength(const SongFacts& facts, int x, int y, unsigned int colour, const std::string& mark)
{
    const std::int64_t seconds = facts.sampleRate > 0 ? facts.frames / facts.sampleRate : 0;
    const std::string text = mark + std::to_string(seconds / 60) + ":" + (seconds % 60 < 10 ? "0" : "") +
                             std::to_string(seconds % 60);
    const int font = Font::ladder(kNumberFont);
    const int width = platform::GetDrawStringWidthToHandle(text, static_cast<int>(text.size()), font, false);
    platform::DrawFormatStringToHandle(x + kFactsRight - width, y + kFactsTop, colour, font, "%s",
                                       text.c_str());
}

} // namespace

SelectPoint::SelectPoint(float cx, float cy, double startAngle, float wheelRadius, int song, bool songPresent)
    : centerX(cx), centerY(cy), radius(wheelRadius), angle(startAngle), songNumber(song), hasSong(songPresent)
{
}

void SelectPoint::startMove(int frames, double step)
{
    moveFrames = frames;
    angleStep = step;
    moveCounter = 0;
    moving = true;
}

void SelectPoint::update()
{
    if (!moving)
        return;
    if (moveCounter < moveFrames)
        angle += angleStep;
    else
        moving = false;
    ++moveCounter;
}

void SelectPoint::draw() const
{
    double theta = angle * static_cast<double>(kTwoPi);
    float x = static_cast<float>(std::cos(theta)) * radius + centerX;
    float y = static_cast<float>(std::sin(theta)) * radius + centerY;
    platform::DrawRotaGraphF(x, y, 1.0, 0.0, Image::getInstance().message->handle, true, false);

    unsigned int white = platform::GetColor(255, 255, 255);
    int labelX = static_cast<int>(x) + kNumberLeft;
    int labelY = static_cast<int>(y) - 55;
    if (hasSong) {
        std::string name = NewMusic::getInstance().getMusicData(songNumber)->name;
        platform::DrawFormatStringToHandle(labelX, labelY, white, Font::ladder(kNumberFont), "No.%d",
                                           songNumber);
        drawCentredName(name, x, y, white);
        if (const SongFacts* facts = NewMusic::getInstance().facts(songNumber))
            drawFacts(*facts, static_cast<int>(x), static_cast<int>(y));
        drawRecord(name, static_cast<int>(x), static_cast<int>(y));
    } else {
        platform::DrawFormatStringToHandle(labelX, labelY, white, Font::ladder(kNumberFont), "No.Errer");
        drawCentredName("NoData", x, y, white);
    }
}

void SelectPoint::drawFacts(const SongFacts& facts, int x, int y) const
{
    if (!facts.readable) {
        const int font = Font::ladder(kNumberFont);
        const int width = platform::GetDrawStringWidthToHandle(
            kUnreadableMark, static_cast<int>(std::string_view(kUnreadableMark).size()), font, false);
        platform::DrawFormatStringToHandle(x + kFactsRight - width, y + kFactsTop,
                                           platform::GetColor(255, 160, 160), font, "%s", kUnreadableMark);
        return;
    }
    if (!facts.damage.empty())
        drawLength(facts, x, y, platform::GetColor(255, 160, 160), kDamagedMark);
    else
        drawLength(facts, x, y, platform::GetColor(255, 255, 255), "");
}

void SelectPoint::drawRecord(const std::string& name, int x, int y) const
{
    const std::string text =
        records::plateText(name, NewMusic::getInstance().getMusicData(songNumber)->fileSize);
    if (text.empty())
        return;
    const int font = Font::ladder(kRecordFont);
    const int width = platform::GetDrawStringWidthToHandle(text, static_cast<int>(text.size()), font, false);
    const std::string number = "No." + std::to_string(songNumber);
    const int numberRight = x + kNumberLeft + kRecordGap +
                            platform::GetDrawStringWidthToHandle(number, static_cast<int>(number.size()),
                                                                 Font::ladder(kNumberFont), false);
    platform::DrawFormatStringToHandle(std::max(x + kRecordRight - width, numberRight), y + kRecordTop,
                                       platform::GetColor(255, 255, 0), font, "%s", text.c_str());
}
