// The two queries every pattern makes: did a band trigger this frame, and where is the player.
#include <cmath>

#include "actor/Boss.h"
#include "actor/EnemyManager.h"
#include "actor/Player.h"
#include "analysis/BandTrigger.h"
#include "analysis/SoundWave.h"
#include "danmaku/Aim.h"
#include "danmaku/DanmakuDataList.h"
#include "danmaku/Shot.h"
#include "object/Object.h"
#include "platform/math/PlayMath.h"

float aimAngle(float fromX, float fromY, float toX, float toY)
{
    const float dx = toX - fromX;
    const float dy = toY - fromY;
    // Dividing radians by a full circle gives turns. With y growing downwards, a target straight
    // below gives 0.25 and one straight above -0.25.
    return playmath::atan2(dy, dx) / kTwoPi;
}

// band must be 0 to 4, as it indexes threshold directly. Thresholds adapt after the pattern has
// run, so its queries within one step agree.
bool DanmakuDataList::checkBand(int band, const Shot& shot, const SoundWave& wave) const
{
    return bandtrigger::triggers(band, shot.threshold[band], wave);
}

float DanmakuDataList::angleToPlayer(const EnemyManager& enemy, const Player& player) const
{
    const Boss& boss = *enemy.getBoss();
    return aimAngle(boss.getX(), boss.getY(), player.getX(), player.getY());
}
