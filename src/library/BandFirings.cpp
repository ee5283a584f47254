#include "library/BandFirings.h"

#include <limits>

#include "analysis/BandTrigger.h"
#include "analysis/SoundWave.h"
#include "platform/audio/Sound.h"

namespace
{

// The play frame rate the song positions advance at.
constexpr std::int64_t kPlayFramesPerSecond = 60;

} // namespace

// A play runs its first danmaku step before the song's first analysis (the shot step comes before the
// music's in a frame), and that step already moves the fresh thresholds; so does this.
BandFirings::BandFirings(const platform::AudioBuffer& song)
    : song_(song), wave_(std::make_unique<SoundWave>())
{
    threshold_.fill(-1);
    hitCount_.fill(-1);
    shotStep();
}

BandFirings::~BandFirings() = default;

std::array<bool, band::kCount> BandFirings::shotStep()
{
    std::array<bool, band::kCount> fired{};
    for (int j = 0; j < band::kCount; ++j)
        fired[static_cast<std::size_t>(j)] =
            bandtrigger::triggers(j, threshold_[static_cast<std::size_t>(j)], *wave_);
    bandtrigger::rebuildStale(threshold_, *wave_);
    bandtrigger::adapt(threshold_, hitCount_, count_, fired);
    ++count_;
    return fired;
}

std::array<bool, band::kCount> BandFirings::analyseNextFrame()
{
    const std::int64_t position = nextFrame_ * song_.sampleRate / kPlayFramesPerSecond;
    ++nextFrame_;
    platform::GetFFTVibrationOfSamples(song_, -1, position, SoundWave::kBinCount, wave_->spectrum.data(),
                                       SoundWave::kBinCount);
    wave_->analyseSpectrum();
    // What the analysis of this frame makes the bands do shows in the next frame's danmaku step.
    return shotStep();
}

std::int64_t BandFirings::frameCount(const platform::AudioBuffer& song)
{
    if (song.sampleRate <= 0)
        return 0;
    return (song.frames() * kPlayFramesPerSecond + song.sampleRate - 1) / song.sampleRate;
}

std::int64_t BandFirings::firstFrameOf(int step, std::int64_t frames)
{
    return (frames * step + kSteps - 1) / kSteps;
}

BandTimeline BandFirings::of(const platform::AudioBuffer& song, const std::stop_token& stop)
{
    BandTimeline timeline;
    const std::int64_t frames = frameCount(song);
    if (frames <= 0)
        return timeline;
    BandFirings firings(song);
    for (auto& counts : timeline)
        counts.assign(kSteps, 0);
    int step = 0;
    for (std::int64_t frame = 0; frame < frames && !stop.stop_requested(); ++frame) {
        while (frame >= firstFrameOf(step + 1, frames))
            ++step;
        const auto fired = firings.analyseNextFrame();
        for (std::size_t j = 0; j < timeline.size(); ++j) {
            auto& count = timeline[j][static_cast<std::size_t>(step)];
            if (fired[j] && count < std::numeric_limits<std::uint16_t>::max())
                ++count;
        }
    }
    return timeline;
}
