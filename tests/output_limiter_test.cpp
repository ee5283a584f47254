#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

#include "platform/audio/internal/OutputLimiter.h"
#include "support/AudioFixtures.h"

using platform::OutputLimiter;

namespace
{

constexpr int kRate = 48000;
// -0.1 dBFS: no output sample may go past it.
const float kCeiling = static_cast<float>(std::pow(10.0, -0.1 / 20.0));

// Interleaved stereo frames, built channel by channel.
struct Stereo {
    explicit Stereo(int frames) : samples(static_cast<std::size_t>(frames) * 2, 0.0f) {}
    int frames() const { return static_cast<int>(samples.size() / 2); }
    float& left(int f) { return samples[static_cast<std::size_t>(f) * 2]; }
    float& right(int f) { return samples[static_cast<std::size_t>(f) * 2 + 1]; }
    float left(int f) const { return samples[static_cast<std::size_t>(f) * 2]; }
    float right(int f) const { return samples[static_cast<std::size_t>(f) * 2 + 1]; }
    std::vector<float> samples;
};

double sine(int frame, double frequency, double amplitude)
{
    return amplitude * std::sin(2.0 * std::numbers::pi * frequency * frame / kRate);
}

// The signal after the limiter, fed in pieces of `piece` frames as the mixer's blocks feed it.
Stereo limited(const Stereo& input, int piece = 1024)
{
    OutputLimiter limiter;
    limiter.configure(kRate);
    Stereo output = input;
    for (int at = 0; at < output.frames(); at += piece)
        limiter.process(output.samples.data() + static_cast<std::size_t>(at) * 2,
                        std::min(piece, output.frames() - at));
    return output;
}

int delay()
{
    OutputLimiter limiter;
    limiter.configure(kRate);
    return limiter.delayFrames();
}

float peak(const std::vector<float>& samples)
{
    float largest = 0.0f;
    for (float sample : samples)
        largest = std::max(largest, std::abs(sample));
    return largest;
}

bool sameBits(float a, float b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(OutputLimiter, AMixUnderTheThresholdComesOutBitForBitOnlyLater)
{
    // Music-like material up to -0.3 dBFS: loud, but under the threshold.
    const fixtures::Pcm chords = fixtures::chords(2);
    Stereo input(static_cast<int>(chords.frames()));
    std::int16_t loudest = 1;
    for (std::int16_t sample : chords.samples)
        loudest = std::max<std::int16_t>(loudest, static_cast<std::int16_t>(std::abs(sample)));
    const float scale = static_cast<float>(std::pow(10.0, -0.3 / 20.0)) / loudest;
    for (std::size_t i = 0; i < chords.samples.size(); ++i)
        input.samples[i] = chords.samples[i] * scale;
    const Stereo output = limited(input);
    const int d = delay();
    for (int i = 0; i < d * 2; ++i)
        ASSERT_EQ(output.samples[static_cast<std::size_t>(i)], 0.0f) << i;
    for (std::size_t i = static_cast<std::size_t>(d) * 2; i < output.samples.size(); ++i)
        ASSERT_TRUE(sameBits(output.samples[i], input.samples[i - static_cast<std::size_t>(d) * 2])) << i;
}

// Left: a loud sine whose peaks pass full scale, with a louder burst in it. Right: a constant 0.25, so the
// right channel reads out the gain the limiter applied to every frame.
TEST(OutputLimiter, ALoudSineWithABurstStaysUnderTheCeilingWithoutClicksAndRecoversToExactlyOne)
{
    const int burstStart = kRate / 2;
    const int burstEnd = burstStart + kRate / 20;
    const int loudEnd = kRate;
    Stereo input(kRate * 2);
    for (int f = 0; f < input.frames(); ++f) {
        const double amplitude = f < loudEnd ? (f >= burstStart && f < burstEnd ? 2.0 : 1.2) : 0.5;
        input.left(f) = static_cast<float>(sine(f, 440.0, amplitude));
        input.right(f) = 0.25f;
    }
    const Stereo output = limited(input);
    EXPECT_LE(peak(output.samples), kCeiling);
    EXPECT_GT(peak(output.samples), static_cast<float>(std::pow(10.0, -0.5 / 20.0))) << "limited, not muted";

    const int d = delay();
    float smallest = 1.0f;
    float largestChange = 0.0f;
    for (int f = d + 1; f < output.frames(); ++f) {
        const float gain = output.right(f) / 0.25f;
        smallest = std::min(smallest, gain);
        largestChange = std::max(largestChange, std::abs(gain - output.right(f - 1) / 0.25f));
    }
    EXPECT_NEAR(smallest, 0.977f / 2.0f, 0.01f);
    // A full-scale swing of the gain spread over the look-ahead at the least.
    EXPECT_LE(largestChange, (1.0f - smallest) / static_cast<float>(d + 1) + 1e-6f);

    // Three quarters of a second after the loud part ends the gain is back at exactly 1.
    for (int f = loudEnd + kRate * 3 / 4; f < output.frames(); ++f) {
        ASSERT_TRUE(sameBits(output.left(f), input.left(f - d))) << f;
        ASSERT_EQ(output.right(f), 0.25f) << f;
    }
}

TEST(OutputLimiter, TheGainIsDownBeforeASuddenPeakComesOut)
{
    // Quiet, then single-sample spikes (a second apart, so the gain is back at 1 before each) and a step,
    // all far past full scale.
    const int step = kRate * 3;
    Stereo input(step + kRate / 2);
    for (int f = 0; f < input.frames(); ++f)
        input.left(f) = input.right(f) = f < step ? 0.1f : 3.0f;
    for (int spike : {1000, kRate, kRate + 1, kRate * 2})
        input.left(spike) = spike == kRate * 2 ? -8.0f : 4.0f;
    const Stereo output = limited(input);
    EXPECT_LE(peak(output.samples), kCeiling);
    const int d = delay();
    for (int spike : {1000, kRate, kRate * 2, step}) {
        SCOPED_TRACE("peak at input frame " + std::to_string(spike));
        // The frame just before the peak already comes out lowered, and the peak itself at the ceiling.
        EXPECT_EQ(output.right(spike + d - 100), input.right(spike - 100));
        EXPECT_LT(output.right(spike + d - 1), input.right(spike - 1) * 0.999f);
        EXPECT_GT(std::abs(output.left(spike + d)), kCeiling * 0.97f);
    }
}

TEST(OutputLimiter, BothChannelsGetTheSameGain)
{
    Stereo input(kRate / 2);
    for (int f = 0; f < input.frames(); ++f) {
        input.left(f) = static_cast<float>(sine(f, 300.0, 1.6));
        input.right(f) = static_cast<float>(0.3 + sine(f, 1234.0, 0.1));
    }
    const Stereo output = limited(input);
    const int d = delay();
    int lowered = 0;
    for (int f = d; f < output.frames(); ++f) {
        const int from = f - d;
        if (std::abs(input.left(from)) < 0.05f)
            continue;
        const float leftGain = output.left(f) / input.left(from);
        const float rightGain = output.right(f) / input.right(from);
        ASSERT_NEAR(leftGain, rightGain, 1e-5f) << f;
        lowered += leftGain < 0.999f;
    }
    EXPECT_GT(lowered, kRate / 4);
}

TEST(OutputLimiter, TheResultDoesNotDependOnHowTheMixIsCutIntoPieces)
{
    Stereo input(kRate / 4);
    for (int f = 0; f < input.frames(); ++f) {
        input.left(f) = static_cast<float>(sine(f, 97.0, 1.5) + sine(f, 2000.0, 0.3));
        input.right(f) = static_cast<float>(sine(f, 150.0, 0.9));
    }
    const Stereo whole = limited(input, input.frames());
    for (int piece : {1, 7, 95, 1024}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        EXPECT_TRUE(limited(input, piece).samples == whole.samples);
    }
}

} // namespace
