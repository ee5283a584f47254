#include "library/BandActivity.h"

#include <algorithm>
#include <cmath>

#include "danmaku/Band.h"
#include "music/SoundWave.h"
#include "platform/audio/Fft.h"

namespace
{

// The play frame rate the song positions advance at.
constexpr std::int64_t kPlayFramesPerSecond = 60;
// The play asks for a full-length window into as many entries as samples, so entry e of its spectrum is
// amplitude e / 2 of the transform, times 1 / 8192. That scale is a power of two and changes no
// comparison, so entry e rises exactly when amplitude e / 2 rises; the amplitudes are compared directly
// and each stands for its two entries.
constexpr int kWindow = SoundWave::kBinCount;
constexpr int kEntriesPerAmplitude = 2;
static_assert(BandActivity::kBandBins == band::firstBin(band::kCount));
static_assert(band::kWidth % kEntriesPerAmplitude == 0, "a band holds whole amplitudes");
constexpr int kBandAmplitudes = BandActivity::kBandBins / kEntriesPerAmplitude;

} // namespace

BandActivity::BandActivity(const platform::AudioBuffer& song)
    : song_(song), previous_(kBandAmplitudes, 0.0f), riseCount_(kBandAmplitudes, 0)
{
}

std::int64_t BandActivity::positionOf(std::int64_t frame) const
{
    return frame * song_.sampleRate / kPlayFramesPerSecond;
}

std::int64_t BandActivity::lastFrame() const
{
    if (song_.sampleRate <= 0 || song_.frames() < kWindow)
        return -1;
    // From an estimate that rounding leaves at most one short.
    std::int64_t last = (song_.frames() - kWindow) * kPlayFramesPerSecond / song_.sampleRate;
    while (positionOf(last + 1) + kWindow <= song_.frames())
        ++last;
    return last;
}

int BandActivity::analyseNextFrame()
{
    if (nextFrame_ > lastFrame())
        return 0;
    const float* amplitudes =
        platform::RealFft::forSize(kWindow).magnitudes(song_.samples.data() + positionOf(nextFrame_) * 2, -1);
    ++nextFrame_;
    // Without branches (whether a bin grows is a coin toss the processor cannot predict) and through
    // pointers that share nothing, so the compiler may run the loop over several bins at once.
    float* __restrict previous = previous_.data();
    std::int32_t* __restrict riseCount = riseCount_.data();
    int busy = 0;
    for (int k = 0; k < kBandAmplitudes; ++k) {
        const std::int32_t grows = amplitudes[k] > previous[k] ? -1 : 0;
        riseCount[k] = (riseCount[k] + 1) & grows;
        previous[k] = amplitudes[k];
        busy += riseCount[k] >= kRiseRun ? 1 : 0;
    }
    return busy * kEntriesPerAmplitude;
}

std::vector<std::uint8_t> BandActivity::strip()
{
    const std::int64_t last = lastFrame();
    if (last < 0)
        return {};
    std::fill(previous_.begin(), previous_.end(), 0.0f);
    std::fill(riseCount_.begin(), riseCount_.end(), 0);
    nextFrame_ = 0;
    std::vector<int> busy(static_cast<std::size_t>(last + 1));
    for (int& bins : busy)
        bins = analyseNextFrame();
    // The steps divide the song's whole length; a step past the last frame (the song's last 0.37 s) or
    // shorter than a frame (a song of a few seconds) reads the nearest frame.
    const std::int64_t length =
        (song_.frames() * kPlayFramesPerSecond + song_.sampleRate - 1) / song_.sampleRate;
    std::vector<std::uint8_t> steps(kSteps);
    for (int step = 0; step < kSteps; ++step) {
        const std::int64_t begin = length * step / kSteps;
        const std::int64_t end = std::max(begin + 1, length * (step + 1) / kSteps);
        std::int64_t sum = 0;
        for (std::int64_t frame = begin; frame < end; ++frame)
            sum += busy[static_cast<std::size_t>(std::min(frame, last))];
        const double average = static_cast<double>(sum) / static_cast<double>(end - begin);
        steps[static_cast<std::size_t>(step)] =
            static_cast<std::uint8_t>(std::lround(std::min(255.0, average * 255.0 / kBusyBinsAtFull)));
    }
    return steps;
}
