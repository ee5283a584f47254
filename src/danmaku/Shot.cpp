/*
 * Holds a fixed set of bullets and reuses them by scanning for the first dead one. fire never
 * changes the vector itself, so a pattern may fire while it loops over bullets. Each danmaku step,
 * updateThresholds looks for bullets that were just fired and feeds the result to the band
 * analysis, while draw only reads the pool.
 */
#include "danmaku/Shot.h"

#include <array>
#include <cstddef>

#include "analysis/BandTrigger.h"
#include "analysis/SoundWave.h"
#include "bullet/Bullet.h"
#include "object/Object.h"
#include "platform/video/Graphics.h"
#include "resource/ImageElement.h"

Shot::Shot()
{
    threshold.fill(-1);
    hitCount.fill(-1);
    bullets.reserve(kPoolSize);
    for (int i = 0; i < kPoolSize; ++i)
        bullets.push_back(std::make_shared<Bullet>());
}

Bullet* Shot::fire(double angle, float x, float y, float speed, int sheet, int colour, int tag, int band)
{
    // A pattern firing inside a loop over the pool may fill a slot still ahead of it and meet the
    // new bullet in the same pass, so it has to tell bullets apart by tag.
    for (const std::shared_ptr<Bullet>& bullet : bullets) {
        if (!bullet->alive) {
            bullet->set(sheet, colour, tag, band, angle, x, y, speed);
            return bullet.get();
        }
    }
    return nullptr;
}

void Shot::reset()
{
    for (const std::shared_ptr<Bullet>& bullet : bullets)
        bullet->die();
    threshold.fill(-1);
    hitCount.fill(-1);
    count = 0;
}

void Shot::updateThresholds(SoundWave& wave)
{
    bandtrigger::rebuildStale(threshold, wave);
    // A band counts once per step in which a bullet of it was fired (fired bullets have moved once).
    std::array<bool, band::kCount> fired{};
    for (const std::shared_ptr<Bullet>& bullet : bullets) {
        // Bands outside the range, such as the -1 of emitters and fragments, must not reach the
        // index below. A flag per band makes a ring of 31 bullets count as one hit.
        if (bullet->alive && bullet->frameCount == 0 && bullet->band >= 0 && bullet->band < band::kCount)
            fired[static_cast<std::size_t>(bullet->band)] = true;
    }
    bandtrigger::adapt(threshold, hitCount, count, fired);
}

void Shot::draw()
{
    platform::SetDrawMode(platform::DX_DRAWMODE_BILINEAR);
    for (const std::shared_ptr<Bullet>& bullet : bullets) {
        if (!bullet->alive)
            continue;
        // Plain bullets skip both blend calls and rely on the mode being unblended, so a blended
        // one restores it right after drawing.
        if (bullet->blendMode != platform::DX_BLENDMODE_NOBLEND)
            platform::SetDrawBlendMode(bullet->blendMode, bullet->blendParam);
        platform::DrawRotaGraphF(bullet->x, bullet->y, 1.0, bullet->drawAngle * static_cast<double>(kTwoPi),
                                 bullet->image->handles[static_cast<std::size_t>(bullet->colour)], true,
                                 false);
        if (bullet->blendMode != platform::DX_BLENDMODE_NOBLEND)
            platform::SetDrawBlendMode(platform::DX_BLENDMODE_NOBLEND, 0);
    }
    platform::SetDrawMode(platform::DX_DRAWMODE_NEAREST);
}
