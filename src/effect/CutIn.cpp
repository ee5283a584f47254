/*
 * Announces a pattern by sliding a band open around its name on a darkened screen. update watches
 * the boss, and at the start frame it calls start, which places the elements and queues their
 * glides as orders; it then runs the elements and counts frames until stop makes the cut-in idle
 * again. draw composes the picture through the mask screen, and its layers depend on the order of
 * its calls. One mask handle is loaded for the object's whole life and shared by both mask
 * elements.
 */
#include "effect/CutIn.h"

#include "actor/Boss.h"
#include "actor/EnemyManager.h"
#include "danmaku/DanmakuData.h"
#include "danmaku/DanmakuDataList.h"
#include "effect/CutInMagicLine.h"
#include "effect/CutInMask.h"
#include "effect/CutInObject.h"
#include "object/ObjectOrder.h"
#include "platform/frame/FatalError.h"
#include "platform/system/System.h"
#include "platform/text/Text.h"
#include "platform/video/Graphics.h"
#include "platform/video/Mask.h"
#include "resource/Font.h"
#include "resource/Image.h"
#include "settings/Settings.h"

namespace
{

// The boss's intro frame at which the cut-in starts.
constexpr int kStartFrame = 140;
// The last counter value of a running cut-in.
constexpr int kDuration = 80;
// The ladder font the name is drawn in (size 64).
constexpr std::size_t kNameFont = 9;
// Width and height of one copy of a line strip.
constexpr int kLineWidth = 1280;
constexpr int kLineHeight = 50;
// The opacity of the circle and the lines with reduced flashing.
constexpr int kDimmedOpacity = 128;

// The display name of catalogue entry index; an index outside the catalogue cannot come from the boss data.
const std::string& patternName(int index)
{
    const auto& catalogue = DanmakuDataList::getInstance().danmakuList;
    if (index < 0 || static_cast<std::size_t>(index) >= catalogue.size()) {
        fatalError("pattern index outside the danmaku catalogue", __FILE__, __LINE__);
    }
    // The reference points into the catalogue; update copies the name into text.
    return catalogue[index]->name;
}

// Places an element at (x, y) with its picture and starts its glide to (targetX, targetY) after the wait
// that lets the band open only once the screen has darkened.
void startGlide(CutInObject& element, int graph, float x, float y, float targetX, float targetY)
{
    element.x = x;
    element.y = y;
    element.exRate = 1.0;
    element.graphHandle = graph;
    ObjectOrder& glide = appendOrder(element);
    glide.setJudgeAfterTime(10);
    // shared_from_this needs an element owned by a shared_ptr, as those made in the constructor
    // are.
    glide.setOrderPhyMove(targetX, targetY, 20, element.shared_from_this());
}

} // namespace

CutIn::CutIn()
    : magicCircle(std::make_shared<CutInObject>()), upperLine(std::make_shared<CutInMagicLine>()),
      lowerLine(std::make_shared<CutInMagicLine>()), upperMask(std::make_shared<CutInMask>()),
      lowerMask(std::make_shared<CutInMask>())
{
    stop();
    maskHandle = platform::LoadMask("dat/image/Mask/Mask.png");
}

CutIn::~CutIn()
{
    if (maskHandle != -1)
        platform::DeleteMask(maskHandle);
}

void CutIn::update(EnemyManager& enemies)
{
    const std::shared_ptr<Boss> boss = enemies.getBoss();
    // Relies on the timer showing this value in a single update per intro: a second start would
    // append the glides and the turn again.
    if (boss && boss->state == BossState::intro && boss->phaseTimer == kStartFrame) {
        start();
        text = patternName(boss->danmakuIndex);
    }
    // The elements are updated while idle too, which keeps the lines' frame counts running between
    // cut-ins.
    magicCircle->update();
    upperLine->update();
    lowerLine->update();
    upperMask->update();
    lowerMask->update();
    // The test comes before the count: at 80 the counter still goes up to 81, and the update after
    // that stops the cut-in. While idle, with a duration of -1, the counter goes from -1 to 0 and
    // is then set back.
    if (counter > duration) {
        stop();
    } else {
        ++counter;
    }
}

void CutIn::start()
{
    active = true;
    // The counter is not reset here. It arrives as -1 or 0 from the idle state, so the length of a
    // cut-in can differ by one update.
    duration = kDuration;

    const Image& images = Image::getInstance();
    // The middle of the 1280 by 960 screen; the picture's point (200, 160) is placed there and is
    // the pivot for the turn and the scale.
    magicCircle->x = 640;
    magicCircle->y = 480;
    magicCircle->centerX = 200;
    magicCircle->centerY = 160;
    magicCircle->exRate = 4.0;
    magicCircle->graphHandle = images.effectImage->handle;
    ObjectOrder& turn = appendOrder(*magicCircle);
    turn.setJudgeNone();
    turn.setOrderRota();

    const int line = images.magicLine->handle;
    // Both 50 pixel high lines start at 455, centred on the middle row 480, and move 125 pixels
    // apart. They come to rest covering 330 to 380 and 580 to 630, so their outer edges match the
    // black band in draw. The lower mask's top stops at 580, level with the top of the lower line.
    startGlide(*upperLine, line, 0, 455, 0, 330);
    startGlide(*lowerLine, line, 0, 455, 0, 580);
    startGlide(*upperMask, maskHandle, 0, 0, 0, -100);
    startGlide(*lowerMask, maskHandle, 0, 480, 0, 580);
}

void CutIn::stop()
{
    active = false;
    duration = -1;
    counter = -1;
    // start appends a new turning order each time, so the old one is dropped here; otherwise the
    // circle would carry one more with every cut-in.
    magicCircle->orders.clear();
}

void CutIn::draw()
{
    if (!active) {
        return;
    }
    const unsigned int black = platform::GetColor(0, 0, 0);
    platform::SetDrawMode(platform::DX_DRAWMODE_BILINEAR);
    platform::CreateMaskScreen();
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_ALPHA, 204);
    // Drawn before either mask is written, so the masks do not cut the darkening. The value 204 of
    // 255 makes it 80 percent opaque.
    platform::DrawBox(0, 0, 1280, 960, black, true);
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_NOBLEND, 0);
    upperMask->draw();
    lowerMask->draw();
    // Reduced flashing: the turning circle and the sliding lines at half opacity, drawing only.
    const bool dimmed = Settings::current().reducedFlashing;
    if (dimmed)
        platform::SetDrawBlendMode(platform::DX_BLENDMODE_ALPHA, kDimmedOpacity);
    magicCircle->draw();
    // Sets the band's own opacity whether or not the circle was dimmed; the reset after the box
    // lets the name be drawn at full strength.
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_ALPHA, 127);
    platform::DrawBox(0, 330, 1280, 630, black, true);
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_NOBLEND, 0);
    drawName();
    // The mask ends before the lines are drawn, so they can lie across the edges of the opening.
    platform::DeleteMaskScreen();
    if (dimmed)
        platform::SetDrawBlendMode(platform::DX_BLENDMODE_ALPHA, kDimmedOpacity);
    drawLines();
    if (dimmed)
        platform::SetDrawBlendMode(platform::DX_BLENDMODE_NOBLEND, 0);
    platform::SetDrawMode(platform::DX_DRAWMODE_NEAREST);
}

void CutIn::drawName()
{
    const int font = Font::ladder(kNameFont);
    // The name grows by a thousandth per frame: 1.05 times its size at counter 50.
    const double scale = counter / 1000.0 + 1.0;
    const int width = platform::GetDrawStringWidthToHandle(text, static_cast<int>(text.size()), font, false);
    // Centres the scaled width: a name 400 wide at scale 1.05 takes 420 pixels and starts at 430.
    const int left = 640 - static_cast<int>(width * scale) / 2;
    int size = 0;
    platform::GetFontStateToHandle(nullptr, &size, nullptr, font);
    // Uses the unscaled size, so the top edge stays fixed while the name grows: size 64 gives 448.
    const int top = 480 - size / 2;
    platform::DrawExtendStringFToHandle(static_cast<float>(left), static_cast<float>(top), scale, scale, text,
                                        platform::GetColor(255, 255, 255), font, 0, false);
}

void CutIn::drawLines()
{
    // Two copies side by side keep the screen covered while the strip moves right. At offset 300
    // they span -980 to 300 and 300 to 1580.
    const int upperOffset = upperLine->frameCount % kLineWidth;
    const int lx = static_cast<int>(upperLine->x) + upperOffset;
    const int ly = static_cast<int>(upperLine->y);
    platform::DrawExtendGraph(lx, ly, lx + kLineWidth, ly + kLineHeight, upperLine->graphHandle, true);
    platform::DrawExtendGraph(lx - kLineWidth, ly, lx, ly + kLineHeight, upperLine->graphHandle, true);

    const int lowerOffset = lowerLine->frameCount % kLineWidth;
    // The lower strip moves left, so its second copy follows on the right: at offset 300 they
    // start at -300 and 980.
    const int rx = static_cast<int>(lowerLine->x) - lowerOffset;
    const int ry = static_cast<int>(lowerLine->y);
    platform::DrawExtendGraph(rx, ry, rx + kLineWidth, ry + kLineHeight, lowerLine->graphHandle, true);
    platform::DrawExtendGraph(rx + kLineWidth, ry, rx + 2 * kLineWidth, ry + kLineHeight,
                              lowerLine->graphHandle, true);
}
