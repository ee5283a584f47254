#include "play/Board.h"

#include <cstdio>
#include <string_view>
#include <vector>

#include "actor/Boss.h"
#include "actor/EnemyManager.h"
#include "actor/Player.h"
#include "platform/system/System.h"
#include "platform/text/Text.h"
#include "platform/video/Graphics.h"
#include "resource/Font.h"
#include "resource/Image.h"

namespace
{

// The face fonts for the labels (size 16) and the numbers (size 64).
constexpr std::size_t kLabelFont = 0;
constexpr std::size_t kNumberFont = 2;
// Every text is centred on this x.
constexpr float kTextCentreX = 1230.0f;

int faceHandle(std::size_t index)
{
    const std::vector<int>& faces = Font::getInstance().faceHandles;
    return index < faces.size() ? faces[index] : -1;
}

// Draws text in yellow centred on (1230, centreY), given its measured width.
void drawCentred(const char* text, int width, int font, int centreY)
{
    int size = 0;
    platform::GetFontStateToHandle(nullptr, &size, nullptr, font);
    // Centred texts drop the odd pixel of their width: the halving is meant to be whole.
    // NOLINTNEXTLINE(bugprone-integer-division)
    const int x = static_cast<int>(kTextCentreX - static_cast<float>(width / 2));
    platform::DrawFormatStringToHandle(x, centreY - size / 2, platform::GetColor(255, 255, 0), font, "%s",
                                       text);
}

void drawLabel(const char* label, int centreY)
{
    const int font = faceHandle(kLabelFont);
    const std::string_view text(label);
    const int width = platform::GetDrawStringWidthToHandle(text, static_cast<int>(text.size()), font, false);
    drawCentred(label, width, font, centreY);
}

void drawNumber(int number, int centreY)
{
    const int font = faceHandle(kNumberFont);
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", number);
    drawCentred(digits, platform::GetDrawFormatStringWidthToHandle(font, "%d", number), font, centreY);
}

} // namespace

bool Board::update()
{
    ++count;
    return false;
}

void Board::draw(const Player& player, const EnemyManager& enemies)
{
    const int lives = player.lives;
    const int stageNumber = enemies.getBoss()->phase + 1;
    const Image& images = Image::getInstance();
    // Half a degree per frame in single precision, one turn in 720 frames.
    const double r = static_cast<float>(count % 720) * 0.008726646f;

    platform::SetDrawMode(platform::DX_DRAWMODE_BILINEAR);
    struct Piece {
        int graph;
        float x;
        float y;
        double angle;
    };
    const Piece pieces[] = {
        {images.gear[3]->handle, 1320, 710, 0.0},
        {images.gear[1]->handle, 1230, 910, 0.0},
        {images.gear[1]->handle, 1380, 550, 0.19634954631328583},
        {images.gear[2]->handle, 1230, 550, 0.0},
        {images.magicCircle[3]->handle, 1230, 910, -r},
        {images.magicCircle[4]->handle, 1230, 910, r},
        {images.magicCircle[5]->handle, 1230, 550, -r},
    };
    for (const Piece& piece : pieces) {
        platform::DrawRotaGraphF(piece.x, piece.y, 1.0, piece.angle, piece.graph, true, false);
    }

    drawLabel("L I F E", 935);
    drawNumber(lives, 900);
    drawLabel("STAGE", 575);
    drawNumber(stageNumber, 540);
    platform::SetDrawMode(platform::DX_DRAWMODE_NEAREST);
}
