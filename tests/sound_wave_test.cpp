// The rise counters and rise-run captures of the song analysis.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "analysis/SoundWave.h"

namespace
{

// Each test gets a fresh SoundWave and steps it one analyseSpectrum() call at a time, then reads
// the per-bin arrays directly. Both helpers build the next spectrum from `previous`, so they
// depend on analyseSpectrum() storing the current values there.
class SoundWaveTest : public ::testing::Test
{
  protected:
    // Feeds one analysed frame in which `bin` has `value` and every other bin keeps its last value.
    void frame(int bin, float value)
    {
        // Unchanged bins compare equal, so every frame ends any run on the bins other than `bin`.
        wave->spectrum = wave->previous;
        wave->spectrum[bin] = value;
        wave->analyseSpectrum();
    }

    // Makes `bin` rise for `frames` frames in a row, from wherever it stands.
    void rise(int bin, int frames)
    {
        // `previous` is read again on each pass, so the steps add up: from 0, three frames give 1,
        // 2, 3.
        for (int i = 0; i < frames; ++i)
            frame(bin, wave->previous[bin] + 1.0f);
    }

    std::unique_ptr<SoundWave> wave = std::make_unique<SoundWave>();
};

TEST_F(SoundWaveTest, CountsStrictRisesAndResetsOnEqualFallingOrNaNValues)
{
    constexpr int bin = 100;
    rise(bin, 3);
    EXPECT_EQ(wave->riseCount[bin], 3);
    frame(bin, wave->previous[bin]);
    EXPECT_EQ(wave->riseCount[bin], 0) << "an equal value is not a rise";
    rise(bin, 2);
    frame(bin, wave->previous[bin] - 0.5f);
    EXPECT_EQ(wave->riseCount[bin], 0);
    rise(bin, 2);
    frame(bin, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(wave->riseCount[bin], 0) << "a NaN never rises";
    // A fixed value is needed because `previous` is now NaN, and rise() would only add 1 to it and
    // feed NaN again.
    frame(bin, 1.0f);
    EXPECT_EQ(wave->riseCount[bin], 0) << "nor does anything after a NaN";
}

TEST_F(SoundWaveTest, BothPassesCoverEveryBin)
{
    wave->spectrum.fill(1.0f);
    wave->analyseSpectrum();
    for (int i = 0; i < SoundWave::kBinCount; ++i) {
        ASSERT_EQ(wave->riseCount[i], 1) << i;
        ASSERT_EQ(wave->peakRise[i], 1) << i;
        ASSERT_EQ(wave->tracking[i], 1) << i;
        ASSERT_EQ(wave->restartRequest[i], 0) << i;
        ASSERT_EQ(wave->previous[i], 1.0f) << i;
    }
}

TEST_F(SoundWaveTest, RestartOnAStillBinEndsAtOnceWithPeakZeroAndIgnoresLaterRuns)
{
    constexpr int bin = 3276;
    // The new wave's initial capture is used up here by a frame without a rise.
    wave->analyseSpectrum();
    EXPECT_EQ(wave->peakRise[bin], 0);
    EXPECT_EQ(wave->tracking[bin], 0);
    EXPECT_EQ(wave->restartRequest[bin], 0);

    rise(bin, 3);
    EXPECT_EQ(wave->peakRise[bin], 0);
    EXPECT_EQ(wave->tracking[bin], 0);
}

TEST_F(SoundWaveTest, RestartDuringARunFollowsItToItsEnd)
{
    constexpr int bin = SoundWave::kBinCount - 1;
    rise(bin, 4);
    ASSERT_EQ(wave->tracking[bin], 1);
    // Sets up a restart by hand with the run already at 4, so the next peak is 5, not 1.
    wave->tracking[bin] = 0;
    wave->restartRequest[bin] = 1;

    std::vector<int> peaks;
    for (int i = 0; i < 5; ++i) {
        rise(bin, 1);
        peaks.push_back(wave->peakRise[bin]);
        ASSERT_EQ(wave->tracking[bin], 1);
    }
    EXPECT_EQ(peaks, (std::vector<int>{5, 6, 7, 8, 9}));

    frame(bin, 0.0f);
    EXPECT_EQ(wave->tracking[bin], 0) << "the first frame that does not rise ends the capture";
    EXPECT_EQ(wave->peakRise[bin], 9);

    // Twelve exceeds the held 9, so a capture still following runs would change the peak.
    rise(bin, 12);
    EXPECT_EQ(wave->peakRise[bin], 9) << "no change until the next restart";
    EXPECT_EQ(wave->tracking[bin], 0);
}

} // namespace
