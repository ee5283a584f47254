#include "danmaku/Shot.h"

#include <algorithm>

#include "bullet/Bullet.h"
#include "music/MusicManager.h"
#include "music/SoundWave.h"
#include "object/Object.h"
#include "platform/video/Graphics.h"
#include "resource/ImageElement.h"

namespace
{

// The threshold control: a window of danmaku steps, and how many firing steps within one escalate.
constexpr int kWindowSteps = 30;
constexpr int kEscalationHits = 3;
constexpr int kEscalationStep = 5;

} // namespace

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

void Shot::updateThresholds(const MusicManager& music)
{
    SoundWave& wave = *music.soundWave;
    // A stale threshold waits until no bin of its band is still capturing, then becomes the band's longest
    // captured rise, and fresh captures start for the band.
    for (int j = 0; j < band::kCount; ++j) {
        if (threshold[j] > 0)
            continue;
        const int first = band::firstBin(j);
        const auto tracking = wave.tracking.begin() + first;
        if (std::any_of(tracking, tracking + band::kWidth, [](std::uint8_t flag) { return flag != 0; })) {
            threshold[j] = -1;
            continue;
        }
        const auto peaks = wave.peakRise.begin() + first;
        threshold[j] = *std::max_element(peaks, peaks + band::kWidth);
        std::fill_n(wave.restartRequest.begin() + first, band::kWidth, std::uint8_t{1});
    }
    // A band counts once per step in which a bullet of it was fired (fired bullets have moved once).
    std::array<bool, band::kCount> fired{};
    for (const std::shared_ptr<Bullet>& bullet : bullets) {
        if (bullet->alive && bullet->frameCount == 0 && bullet->band >= 0 && bullet->band < band::kCount)
            fired[static_cast<std::size_t>(bullet->band)] = true;
    }
    for (int j = 0; j < band::kCount; ++j) {
        if (fired[j])
            ++hitCount[j];
    }
    // Every 30 steps a band that fired gets one frame harder to trigger, a silent one one frame easier.
    if (count % kWindowSteps == 0) {
        for (int j = 0; j < band::kCount; ++j) {
            threshold[j] += hitCount[j] > 0 ? 1 : -1;
            hitCount[j] = 0;
        }
    }
    // A band that keeps firing within a window escalates by five at once.
    for (int j = 0; j < band::kCount; ++j) {
        if (hitCount[j] > kEscalationHits) {
            threshold[j] += kEscalationStep;
            hitCount[j] = 0;
        }
    }
}

void Shot::draw()
{
    platform::SetDrawMode(platform::DX_DRAWMODE_BILINEAR);
    for (const std::shared_ptr<Bullet>& bullet : bullets) {
        if (!bullet->alive)
            continue;
        if (bullet->blendMode != 0)
            platform::SetDrawBlendMode(bullet->blendMode, bullet->blendParam);
        platform::DrawRotaGraphF(bullet->x, bullet->y, 1.0, bullet->drawAngle * static_cast<double>(kTwoPi),
                                 bullet->image->handles[static_cast<std::size_t>(bullet->colour)], true,
                                 false);
        if (bullet->blendMode != 0)
            platform::SetDrawBlendMode(platform::DX_BLENDMODE_NOBLEND, 0);
    }
    platform::SetDrawMode(platform::DX_DRAWMODE_NEAREST);
}
