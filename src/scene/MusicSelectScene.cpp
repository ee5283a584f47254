/*
 * Turns a wheel of five song plates and hands the highlighted song to the game scene. Input is
 * read only in state 0; a turn moves the cursor at once, then state 1 plays the animation and
 * state 2 starts the preview before input is read again. The deque keeps its middle plate on the
 * cursor's song: each turn adds a plate at one end and drops one at the other. Angles are
 * fractions of a full circle.
 */
#include "scene/MusicSelectScene.h"

#include "app/Parameter.h"
#include "bullet/ObjectOrder.h"
#include "music/NewMusic.h"
#include "platform/audio/Sound.h"
#include "platform/movie/Movie.h"
#include "platform/video/Graphics.h"
#include "resource/Image.h"
#include "resource/Pad.h"

namespace {

constexpr float kWheelCenterX = 1030.0f;
constexpr float kWheelCenterY = 480.0f;
constexpr float kWheelRadius = 750.0f;
constexpr int kGearX = 1280;
constexpr int kGearY = 480;
// The end plates lie two slots either side of the middle: 0.5 + 2 * 0.0625 = 0.625 and 0.5 - 2 *
// 0.0625 = 0.375.
constexpr double kTopAngle = 0.625;
constexpr double kBottomAngle = 0.375;
constexpr double kSlot = 0.0625;
constexpr int kTurnFrames = 10;

int selectMovie()
{
    return Image::getInstance().movie[1]->handle;
}

// Wraps a cursor that stepped one past either end of the song list.
int wrapCursor(int cursor, int songCount)
{
    if (cursor >= songCount)
        return 0;
    if (cursor < 0)
        return songCount - 1;
    return cursor;
}

} // namespace

MusicSelectScene::MusicSelectScene(IOnSceneChangedListener* listener) : AbstractScene(listener)
{
    int n = NewMusic::getInstance().songCount;
    for (int k = -2; k <= 2; ++k) {
        double angle = 0.5 - kSlot * k;
        // Adding n wraps the songs before the first: with five songs the plates get 3, 4, 0, 1, 2.
        // An empty list gives song 0 and a false last argument, avoiding a division by zero.
        int song = n > 0 ? (k + n) % n : 0;
        selectPoints.push_back(
            std::make_shared<SelectPoint>(kWheelCenterX, kWheelCenterY, angle, kWheelRadius, song, n > 0));
    }
    gear = std::make_shared<Gear>(kGearX, kGearY);
    platform::PlayMovieToGraph(selectMovie(), platform::DX_PLAYTYPE_LOOP, false);
}

void MusicSelectScene::update()
{
    auto& music = NewMusic::getInstance();
    switch (state) {
    case 0:
        inputStep();
        break;
    case 1:
        // The gear runs its orders for ten updates; the eleventh sets it back to angle 0 and
        // clears them, so every turn starts from the same position.
        if (scrollCounter < scrollFrames) {
            gear->runOrders();
            ++scrollCounter;
        } else {
            gear->drawAngle = 0.0;
            gear->orders.clear();
            state = 2;
            scrollCounter = 0;
        }
        break;
    case 2:
        // The check keeps an empty list from being indexed.
        if (music.songCount > 0)
            music.musicList[cursor]->playPreview();
        state = 0;
        break;
    default:
        break;
    }
    // Runs in every state and after the input step, so a turn's first movement falls in the frame
    // of the key press.
    for (auto& plate : selectPoints)
        plate->update();
}

void MusicSelectScene::inputStep()
{
    auto& pad = Pad::getInstance();
    int songCount = NewMusic::getInstance().songCount;
    if (pad.get(PadButton::decide) == 1 && songCount > 0) {
        // The preview and the movie are halted first, because this scene stays alive beneath the
        // play.
        platform::StopMusic();
        platform::PauseMovieToGraph(selectMovie(), false);
        Parameter parameter;
        parameter.set("MusicNum", cursor);
        parameter.set("Stage", 0);
        // The game scene is pushed on top; this scene stays beneath it unchanged.
        listener->onSceneChanged(SceneId::game, parameter, 0, false);
        return;
    }
    // Down is tested first and wins over Up in the same frame. The turn must start before the new
    // plate is added: the new one already sits in its final slot and must not receive the move.
    if (pad.get(PadButton::down) == 1) {
        cursor = wrapCursor(cursor - 1, songCount);
        startTurn(0);
        addPlate(0);
        selectPoints.pop_back();
    } else if (pad.get(PadButton::up) == 1) {
        cursor = wrapCursor(cursor + 1, songCount);
        startTurn(1);
        addPlate(1);
        selectPoints.pop_front();
    }
}

void MusicSelectScene::startTurn(int direction)
{
    scrollFrames = kTurnFrames;
    state = 1;
    // Ten frames of 0.00625 add up to 0.0625, exactly one slot.
    double step = direction == 1 ? 0.00625 : -0.00625;
    for (auto& plate : selectPoints)
        plate->startMove(kTurnFrames, step);
    ObjectOrder& entry = appendOrder(*gear);
    entry.setJudgeNone();
    entry.setOrderPhyRota(gear->drawAngle + (direction == 1 ? kSlot : -kSlot), gear);
}

void MusicSelectScene::addPlate(int direction)
{
    int n = NewMusic::getInstance().songCount;
    // With the gear at 1280 this is 1030, the same centre the first five plates use.
    float centerX = gear->x - 250.0f;
    float centerY = gear->y;
    if (direction == 1) {
        int song = n > 0 ? (cursor + 2) % n : 0;
        selectPoints.push_back(
            std::make_shared<SelectPoint>(centerX, centerY, kBottomAngle, kWheelRadius, song, n > 0));
    } else {
        // Adding n before subtracting keeps the index from going negative: cursor 0 of five songs
        // gives 3.
        int song = n > 0 ? (cursor + n - 2) % n : 0;
        selectPoints.push_front(
            std::make_shared<SelectPoint>(centerX, centerY, kTopAngle, kWheelRadius, song, n > 0));
    }
}

void MusicSelectScene::draw()
{
    auto& image = Image::getInstance();
    platform::DrawGraph(0, 0, selectMovie(), false);
    // The angle is converted from turns to radians here, so one slot of 0.0625 is 22.5 degrees.
    platform::DrawRotaGraphF(gear->x, gear->y, 1.0, gear->drawAngle * static_cast<double>(kTwoPi), image.gear[0]->handle, true, false);
    for (const auto& plate : selectPoints)
        plate->draw();
    for (int i = 0; i < 3; ++i)
        platform::DrawRotaGraph(1280, 480, 1.0, 0.0, image.magicCircle[i]->handle, true, false);
    platform::DrawGraph(0, -118, image.magicLine->handle, true);
    platform::DrawGraph(0, 907, image.magicLine->handle, true);
}
