// The numbers of the state machines' states: the play's hash takes those of the boss, the player and the
// effects, so a replay recorded before a change verifies only while every state keeps its number; the
// scenes' and the background's follow the same numbering.
#include <gtest/gtest.h>

#include "actor/Boss.h"
#include "actor/Player.h"
#include "effect/BackGroundManager.h"
#include "effect/Effect.h"
#include "play/StateNumber.h"
#include "scene/game/GameScene.h"
#include "scene/select/MusicSelectScene.h"

namespace
{

TEST(StateNumber, EveryStateKeepsTheNumberRecordedReplaysKnow)
{
    struct Case {
        const char* state;
        int number;
        int recorded;
    };
    const Case cases[] = {
        {"boss entering a phase", stateNumber(BossState::enteringPhase), 0},
        {"boss intro", stateNumber(BossState::intro), 1},
        {"boss attack", stateNumber(BossState::attack), 2},
        {"player in control", stateNumber(PlayerState::inControl), 0},
        {"player hit", stateNumber(PlayerState::hit), 1},
        {"player animation loop", stateNumber(PlayerAnimation::loop), 0},
        {"player animation turning", stateNumber(PlayerAnimation::turning), 1},
        {"player animation turning back", stateNumber(PlayerAnimation::turningBack), 2},
        {"effect free", stateNumber(EffectState::free), 0},
        {"effect active", stateNumber(EffectState::active), 1},
        {"effect finished", stateNumber(EffectState::finished), 2},
        {"background waiting", stateNumber(BackGroundState::waiting), 0},
        {"background starting", stateNumber(BackGroundState::starting), 1},
        {"background fading", stateNumber(BackGroundState::fading), 2},
        {"background done", stateNumber(BackGroundState::done), 3},
        {"game scene loading", stateNumber(GameSceneState::loading), 0},
        {"game scene intro", stateNumber(GameSceneState::intro), 1},
        {"game scene play", stateNumber(GameSceneState::play), 2},
        {"game scene result", stateNumber(GameSceneState::result), 3},
        {"game scene leave", stateNumber(GameSceneState::leave), 4},
        {"wheel waiting", stateNumber(WheelState::waiting), 0},
        {"wheel turning", stateNumber(WheelState::turning), 1},
        {"wheel audition", stateNumber(WheelState::audition), 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.number, c.recorded) << c.state;
}

} // namespace
