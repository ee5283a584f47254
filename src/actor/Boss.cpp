/*
 * Runs a boss through its phases as a state machine stepped once per update. startNextPhase queues
 * the glide and enters the intro, whose first update picks the pattern. When the intro ends the
 * hit points are filled, and losing them all in the attack starts the next phase. Orders and the
 * grid cell are handled after the state step, whatever the state.
 */
#include "actor/Boss.h"

#include <cassert>
#include <cstddef>
#include <string>

#include "actor/BossDataList.h"
#include "object/CellList.h"
#include "object/ObjectOrder.h"
#include "platform/frame/FatalError.h"
#include "platform/system/System.h"
#include "platform/video/Graphics.h"
#include "resource/Image.h"

namespace
{

constexpr int kIntroFrames = 220;
constexpr int kPhaseHp = 2000;
// The attack position and the glide to it at the start of every phase.
constexpr float kAttackX = 640.0f;
constexpr float kAttackY = 200.0f;
constexpr int kGlideFrames = 60;
constexpr int kRingAlpha = 100;

} // namespace

// The first phase waits for update because startNextPhase calls shared_from_this, which needs an
// owning shared_ptr that does not exist yet during construction.
Boss::Boss(float startX, float startY, int index) : bossIndex(index)
{
    const auto& sprites = Image::getInstance().boss;
    assert(index >= 0 && static_cast<std::size_t>(index) < sprites.size());
    Object::x = startX;
    Object::y = startY;
    frameCount = -1;
    image = sprites[static_cast<std::size_t>(index)];
    initCollision(startX, startY, image->size->radius);
}

bool Boss::update(CellList& shotGrid)
{
    switch (state) {
    case BossState::enteringPhase:
        startNextPhase();
        break;
    case BossState::intro:
        if (phaseTimer == 0)
            choosePattern();
        // Tested before the timer is raised, so the intro takes 222 updates, with timer values 0
        // to 221.
        if (phaseTimer > kIntroFrames) {
            state = BossState::attack;
            maxHp = kPhaseHp;
            hp = kPhaseHp;
            phaseTimer = 0;
        }
        ++phaseTimer;
        break;
    case BossState::attack:
        if (hp <= 0)
            startNextPhase();
        else
            ++frameCount;
        break;
    }
    runOrders();
    // Comes after the orders so that the cell follows this frame's movement.
    updateCell(shotGrid);
    return true;
}

void Boss::startNextPhase()
{
    ++phase;
    state = BossState::intro;
    phaseTimer = 0;
    // The first attack update raises this to 0.
    frameCount = -1;
    ObjectOrder& glide = appendOrder(*this);
    glide.setJudgeNone();
    glide.setOrderPhyMove(kAttackX, kAttackY, kGlideFrames, shared_from_this());
}

void Boss::choosePattern()
{
    // The local copy shares ownership of the definitions while phases and candidates refer into
    // them.
    const auto definitions = BossDataList::getInstance().getDataList();
    if (bossIndex < 0 || static_cast<std::size_t>(bossIndex) >= definitions.size())
        fatalError(("no definition for boss " + std::to_string(bossIndex)).c_str(), __FILE__, __LINE__);
    const auto& phases = definitions[static_cast<std::size_t>(bossIndex)]->phases;
    if (phase < 0 || static_cast<std::size_t>(phase) >= phases.size())
        fatalError(("no phase " + std::to_string(phase) + " in the boss's definition").c_str(), __FILE__,
                   __LINE__);
    const std::vector<int>& candidates = phases[static_cast<std::size_t>(phase)];
    const int count = static_cast<int>(candidates.size());
    // The bound is inclusive: three candidates call GetRand(2) for an index from 0 to 2.
    danmakuIndex =
        count == 1 ? candidates[0] : candidates[static_cast<std::size_t>(platform::GetRand(count - 1))];
}

void Boss::draw()
{
    const Image& images = Image::getInstance();
    // Also keeps the initial maxHp of 0 away from the division below; with maxHp 2000, 1999 hit
    // points give 1999 / 20 = 99.
    if (hp > 0) {
        const int ring = images.hpRing->handle;
        platform::SetDrawBlendMode(platform::DX_BLENDMODE_ALPHA, kRingAlpha);
        platform::DrawRotaGraphF(Object::x, Object::y, 1.0, 0.0, ring, true);
        platform::SetDrawBlendMode(platform::DX_BLENDMODE_NOBLEND, 0);
        // One step per hundredth of the phase's hit points.
        const int percent = hp / (maxHp / 100);
        const int centreX = static_cast<int>(Object::x);
        const int centreY = static_cast<int>(Object::y);
        platform::DrawCircleGauge(centreX, centreY, percent, ring, 0.0);
        platform::DrawCircleGauge(centreX, centreY, percent, images.hpRingBackSpell->handle, 0.0);
    }
    platform::DrawRotaGraphF(Object::x, Object::y, 1.0, 0.0, image->handle, true);
}
