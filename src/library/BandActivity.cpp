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
// comparison, so entry e rises exactly when amplitude e / 2 rises; the amplitudes are compared directly.
constexpr int kWindow = SoundWave::kBinCount;
constexpr int kEntriesPerAmplitude = 2;
static_assert(BandActivity::kBandBins == band::firstBin(band::kCount));
static_assert(band::kWidth % kEntriesPerAmplitude == 0, "a band holds whole amplitudes");
constexpr int kBandAmplitudes = BandActivity::kBandBins / kEntriesPerAmplitude;

} // namespace

BandActivity::BandActivity(const platform::AudioBuffer& song) : song_(song), earlier_(kBandAmplitudes, 0.0f)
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

int BandActivity::risingBins(std::int64_t frame)
{
    if (frame < 0 || frame > lastFrame())
        return 0;
    platform::RealFft& fft = platform::RealFft::forSize(kWindow);
    // Frames taken in order reuse the one before; any other asks for it afresh.
    if (earlierFrame_ != frame - 1) {
        if (frame == 0)
            std::fill(earlier_.begin(), earlier_.end(), 0.0f);
        else
            std::copy_n(fft.magnitudes(song_.samples.data() + positionOf(frame - 1) * 2, -1), kBandAmplitudes,
                        earlier_.begin());
    }
    const float* amplitudes = fft.magnitudes(song_.samples.data() + positionOf(frame) * 2, -1);
    int rising = 0;
    for (int k = 0; k < kBandAmplitudes; ++k)
        rising += amplitudes[k] > earlier_[static_cast<std::size_t>(k)] ? 1 : 0;
    std::copy_n(amplitudes, kBandAmplitudes, earlier_.begin());
    earlierFrame_ = frame;
    return rising * kEntriesPerAmplitude;
}

std::vector<std::uint8_t> BandActivity::strip()
{
    const std::int64_t last = lastFrame();
    if (last < 0)
        return {};
    std::vector<int> rising(static_cast<std::size_t>(last + 1));
    for (std::int64_t frame = 0; frame <= last; ++frame)
        rising[static_cast<std::size_t>(frame)] = risingBins(frame);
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
            sum += rising[static_cast<std::size_t>(std::min(frame, last))];
        const double share = static_cast<double>(sum) / static_cast<double>((end - begin) * kBandBins);
        steps[static_cast<std::size_t>(step)] = static_cast<std::uint8_t>(std::lround(share * 255.0));
    }
    return steps;
}
