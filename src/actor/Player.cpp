#include "actor/Player.h"

#include <algorithm>
#include <numbers>

#include "object/CellList.h"
#include "platform/audio/Sound.h"
#include "platform/system/PlayType.h"
#include "platform/video/Graphics.h"
#include "resource/Image.h"
#include "resource/ImageBullet.h"
#include "resource/Pad.h"
#include "resource/Sound.h"

namespace
{

constexpr float kStartX = 640.0f;
constexpr float kStartY = 768.0f;
constexpr float kStraightSpeed = 9.0f;
constexpr float kSqrt2 = std::numbers::sqrt2_v<float>;
constexpr float kSlowDivisor = 3.0f;
constexpr float kMinX = 40.0f;
constexpr float kMaxX = 1240.0f;
constexpr float kMinY = 40.0f;
constexpr float kMaxY = 920.0f;

// The loss: the player waits below the screen, then rises until control returns.
constexpr float kLossX = 640.0f;
constexpr float kLossY = 1020.0f;
constexpr int kWaitFrames = 30;
constexpr int kLatestReturnFrame = 120;
constexpr float kRisePerFrame = 3.0f;
constexpr int kInvincibleFrames = 180;

// Animation bases into the body images and the single turning frames of the vertical turns.
constexpr int kStill = 0;
constexpr int kLeft = 3;
constexpr int kRight = 6;
constexpr int kDown = 9;
constexpr int kUp = 12;
constexpr int kTurnDownFrame = 21;
constexpr int kTurnUpFrame = 22;
// A sideways direction's three turning images lie this far after its loop images.
constexpr int kSidewaysTurnOffset = 12;

// Each body image shows for 5 frames; a sideways turn shows three of them, a vertical turn one.
constexpr int kFramesPerImage = 5;
constexpr int kLoopFrames = 15;
constexpr int kSidewaysTurnFrames = 15;
constexpr int kVerticalTurnFrames = 5;

constexpr int kHitMarkAlpha = 127;

} // namespace

Player::Player()
{
    Object::x = kStartX;
    Object::y = kStartY;
    speed = kStraightSpeed;
    frameCount = -1;
    hitImage = ImageBullet::getInstance().sheets[0];
    initCollision(kStartX, kStartY, hitImage->size->radius);
}

bool Player::update(CellList& enemyGrid, const PadState& pad)
{
    const int left = pad.get(PadButton::left);
    const int up = pad.get(PadButton::up);
    const int right = pad.get(PadButton::right);
    const int down = pad.get(PadButton::down);
    if (state != PlayerState::hit)
        steer(left, up, right, down, pad.get(PadButton::slow));
    if (state == PlayerState::hit)
        comeBack(left + up + right + down);
    if (invincibleCount > 0 && ++invincibleCount > kInvincibleFrames)
        invincibleCount = 0;
    updateCell(enemyGrid);
    ++frameCount;
    return true;
}

void Player::steer(int left, int up, int right, int down, int slow)
{
    float dx = 0.0f;
    float dy = 0.0f;
    // Opposite directions held together cancel.
    if (left > 0)
        dx = -speed;
    if (right > 0)
        dx = speed + dx;
    if (down > 0)
        dy = speed;
    if (up > 0)
        dy = dy - speed;
    // Diagonal moves are as fast as straight ones.
    if (dx != 0.0f && dy != 0.0f) {
        dx /= kSqrt2;
        dy /= kSqrt2;
    }
    if (slow > 0) {
        dx /= kSlowDivisor;
        dy /= kSlowDivisor;
    }
    Object::x = std::clamp(Object::x + dx, kMinX, kMaxX);
    Object::y = std::clamp(Object::y + dy, kMinY, kMaxY);
    animate(left, up, right, down);
}

void Player::comeBack(int heldDirections)
{
    if (frameCount == 0) {
        --lives;
        ++invincibleCount;
        Object::x = kLossX;
        Object::y = kLossY;
        platform::PlaySoundMem(Sound::getInstance().deathSound, platform::DX_PLAYTYPE_BACK, true);
    }
    if (frameCount > kWaitFrames) {
        Object::y -= kRisePerFrame;
        // Any direction input takes control back early.
        if (frameCount > kLatestReturnFrame || heldDirections != 0)
            state = PlayerState::inControl;
    }
}

void Player::animate(int left, int up, int right, int down)
{
    // A new press starts a turn; left wins over right, right over down, down over up.
    const int turn = left == 1 ? kLeft : right == 1 ? kRight : down == 1 ? kDown : up == 1 ? kUp : kStill;
    if (turn != kStill) {
        direction = turn;
        animCount = 0;
        animState = PlayerAnimation::turning;
    }
    // The way back starts only from the loop, so a turn in progress always finishes first.
    if (left + up + right + down == 0 && direction != kStill && animState == PlayerAnimation::loop) {
        animState = PlayerAnimation::turningBack;
        animCount = 0;
    }
    if (animState == PlayerAnimation::loop) {
        bodyFrame = direction + (animCount % kLoopFrames) / kFramesPerImage;
        ++animCount;
        return;
    }
    const bool sideways = direction == kLeft || direction == kRight;
    if (animCount >= (sideways ? kSidewaysTurnFrames : kVerticalTurnFrames)) {
        // The loop of the new direction (or of standing still) follows; this frame keeps its image.
        if (animState == PlayerAnimation::turningBack)
            direction = kStill;
        animState = PlayerAnimation::loop;
        animCount = 1;
        return;
    }
    if (!sideways)
        bodyFrame = direction == kDown ? kTurnDownFrame : kTurnUpFrame;
    else if (animState == PlayerAnimation::turning)
        bodyFrame = direction + kSidewaysTurnOffset + animCount / kFramesPerImage;
    else
        bodyFrame = direction + kSidewaysTurnOffset + 2 - animCount / kFramesPerImage;
    ++animCount;
}

void Player::draw()
{
    const Image& images = Image::getInstance();
    // While invincible the body shows every other frame.
    if (invincibleCount == 0 || frameCount % 2 == 0)
        platform::DrawRotaGraphF(Object::x, Object::y, 1.0, 0.0, images.body[bodyFrame]->handle, true);
    // One degree per frame.
    const double markAngle = (frameCount % 360) * std::numbers::pi / 180.0;
    const int hitMark = images.hitMark->handle;
    if (Pad::getInstance().get(PadButton::slow) != 0) {
        platform::DrawRotaGraphF(Object::x, Object::y, 1.0, markAngle, hitMark, true);
        return;
    }
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_ALPHA, kHitMarkAlpha);
    platform::DrawRotaGraphF(Object::x, Object::y, 1.0, markAngle, hitMark, true);
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_NOBLEND, 0);
}
