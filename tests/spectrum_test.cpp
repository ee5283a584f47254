#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "platform/audio/Fft.h"
#include "platform/audio/Sound.h"
#include "support/AudioFixtures.h"

using namespace platform;

namespace
{

constexpr int kWindow = 16384;
constexpr int kRate = 44100;

// Frequency whose period fits the window exactly `bin` times.
double binFrequency(int bin, int window)
{
    return static_cast<double>(bin) * kRate / window;
}

class Spectrum : public ::testing::Test
{
  protected:
    int loadWav(const fixtures::Pcm& pcm)
    {
        const auto path = folder / ("song" + std::to_string(count++) + ".wav");
        fixtures::writeWav(path, pcm);
        return LoadSoftSound(path.string());
    }

    std::vector<float> spectrum(int soft, long long position, int sampleNum = kWindow, int length = kWindow,
                                int channel = -1)
    {
        std::vector<float> out(static_cast<std::size_t>(length), 123.0f);
        EXPECT_EQ(GetFFTVibrationSoftSound(soft, channel, position, sampleNum, out.data(), length), 0);
        return out;
    }

    fixtures::TempFolder folder;
    int count = 0;
};

// Entries holding the amplitude of `bin` when `bins` amplitudes spread over `length` entries.
void expectOnlyBinLit(const std::vector<float>& out, int bin, int bins, double amplitude)
{
    const int spread = static_cast<int>(out.size()) / bins;
    for (int entry = 0; entry < static_cast<int>(out.size()); ++entry) {
        const bool lit = entry / spread == bin;
        EXPECT_NEAR(out[static_cast<std::size_t>(entry)], lit ? amplitude : 0.0, 2e-3)
            << "entry " << entry << " of bin " << bin;
    }
}

TEST_F(Spectrum, PureToneFillsItsTwoEntriesWithItsAmplitude)
{
    for (int bin : {1, 37, 1000, 3276, 8191}) {
        const int soft = loadWav(fixtures::tone(kWindow, 2, kRate, binFrequency(bin, kWindow), 0.5));
        ASSERT_NE(soft, -1);
        const auto out = spectrum(soft, 0);
        EXPECT_NEAR(out[static_cast<std::size_t>(2 * bin)], 0.5, 1e-3) << "bin " << bin;
        EXPECT_EQ(out[static_cast<std::size_t>(2 * bin)], out[static_cast<std::size_t>(2 * bin + 1)]);
        expectOnlyBinLit(out, bin, kWindow / 2, 0.5);
        DeleteSoftSound(soft);
    }
}

TEST_F(Spectrum, ChannelsAreReadAloneOrAveraged)
{
    const int soft = loadWav(fixtures::tones(
        kWindow, kRate, {binFrequency(100, kWindow), binFrequency(300, kWindow)}, {0.4, 0.2}));
    ASSERT_NE(soft, -1);
    struct Case {
        int channel;
        double at100;
        double at300;
    };
    for (const Case& c : {Case{0, 0.4, 0.0}, Case{1, 0.0, 0.2}, Case{-1, 0.2, 0.1}}) {
        const auto out = spectrum(soft, 0, kWindow, kWindow, c.channel);
        EXPECT_NEAR(out[200], c.at100, 1e-3) << "channel " << c.channel;
        EXPECT_NEAR(out[600], c.at300, 1e-3) << "channel " << c.channel;
    }
}

TEST_F(Spectrum, WindowHalvesNearTheEndAndFallsSilentBelow256Samples)
{
    // 40000 frames of a tone that is periodic in every window from 256 to 16384 samples (bin 1 of 256).
    const long long total = 40000;
    const int soft = loadWav(fixtures::tone(total, 2, kRate, binFrequency(1, 256), 0.5));
    ASSERT_NE(soft, -1);
    struct Case {
        long long remaining;
        int window;
    };
    for (const Case& c : {Case{16384, 16384}, Case{16383, 8192}, Case{8192, 8192}, Case{5000, 4096},
                          Case{511, 256}, Case{256, 256}, Case{255, 0}, Case{0, 0}, Case{-10, 0}}) {
        const auto out = spectrum(soft, total - c.remaining);
        if (c.window == 0) {
            for (float value : out)
                ASSERT_EQ(value, 0.0f) << "remaining " << c.remaining;
            continue;
        }
        // The tone is bin window/256 of the smaller window; its amplitude fills kWindow / (window/2) entries.
        SCOPED_TRACE("remaining " + std::to_string(c.remaining));
        expectOnlyBinLit(out, c.window / 256, c.window / 2, 0.5);
    }
}

// Stereo noise of `frames` frames, each channel its own.
fixtures::Pcm noise(int frames)
{
    fixtures::Pcm pcm;
    pcm.sampleRate = kRate;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> sample(-20000, 20000);
    for (int i = 0; i < 2 * frames; ++i)
        pcm.samples.push_back(static_cast<std::int16_t>(sample(random)));
    return pcm;
}

// The n/2 scaled amplitudes of n frames from `position`, summed term by term in double precision.
std::vector<double> directSpectrum(const fixtures::Pcm& pcm, long long position, int n, int channel)
{
    std::vector<double> amplitudes;
    for (int k = 0; k < n / 2; ++k) {
        std::complex<double> sum;
        for (int i = 0; i < n; ++i) {
            const std::size_t frame = static_cast<std::size_t>(position + i) * 2;
            const double x = channel < 0 ? (pcm.samples[frame] + pcm.samples[frame + 1]) / 2.0 / 32768.0
                                         : pcm.samples[frame + static_cast<std::size_t>(channel)] / 32768.0;
            sum += x * std::polar(1.0, -2.0 * std::numbers::pi * k * i / n);
        }
        amplitudes.push_back(std::abs(sum) / (n / 2));
    }
    return amplitudes;
}

TEST_F(Spectrum, MatchesADirectTransformOfNoise)
{
    const fixtures::Pcm pcm = noise(512);
    const int soft = loadWav(pcm);
    ASSERT_NE(soft, -1);
    constexpr int n = 256;
    const long long position = 100;
    const auto out = spectrum(soft, position, n, n / 2);
    const auto expected = directSpectrum(pcm, position, n, -1);
    for (int k = 0; k < n / 2; ++k)
        EXPECT_NEAR(out[static_cast<std::size_t>(k)], expected[static_cast<std::size_t>(k)], 1e-5)
            << "bin " << k;
}

// Each size takes its own path through the transform: summed directly (8), the eight-point stage alone
// (16), after a radix-2 stage (32), after radix-4 stages (64), after both (512), and with stages over the
// whole window before it goes block by block (4096).
TEST_F(Spectrum, EveryWindowSizeMatchesADirectTransform)
{
    const fixtures::Pcm pcm = noise(4200);
    const int soft = loadWav(pcm);
    ASSERT_NE(soft, -1);
    struct Case {
        int n;
        int channel;
    };
    for (const Case& c :
         {Case{8, -1}, Case{8, 1}, Case{16, 0}, Case{32, -1}, Case{64, 1}, Case{512, -1}, Case{4096, 0}}) {
        const long long position = 37;
        const auto out = spectrum(soft, position, c.n, c.n / 2, c.channel);
        const auto expected = directSpectrum(pcm, position, c.n, c.channel);
        for (int k = 0; k < c.n / 2; ++k)
            ASSERT_NEAR(out[static_cast<std::size_t>(k)], expected[static_cast<std::size_t>(k)], 1e-5)
                << "window " << c.n << " channel " << c.channel << " bin " << k;
    }
}

// The AVX2 build of the transform and the generic one must agree to the bit, or a play's spectrum, and
// so its hash, would depend on the processor that ran it. Windows of music (chords with their noise
// floor, where and between the chord changes), of noise with channels of their own, of full-scale
// square waves and of silence go through both, at every size whose path through the stages differs,
// on each channel and on the two averaged.
TEST(SpectrumKernels, Avx2AndGenericBuildsGiveTheSameBits)
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (!__builtin_cpu_supports("avx2"))
        GTEST_SKIP() << "this processor has no AVX2, so only the generic build of the transform runs here";
#else
    GTEST_SKIP() << "the transform has a single build off x86-64";
#endif
    EXPECT_EQ(RealFft::chosenKernel(), FftKernel::Avx2) << "a processor with AVX2 should use its build";

    constexpr int kLongest = 16384;
    struct Window {
        const char* name;
        std::vector<std::int16_t> samples;
    };
    const fixtures::Pcm music = fixtures::chords(2);
    // From the start, across the first chord change (at half a second) and inside the third chord.
    std::vector<Window> windows;
    for (long long at : {0LL, 22050LL - kLongest / 2, 50000LL}) {
        const auto from = music.samples.begin() + at * 2;
        windows.push_back({"chords", std::vector<std::int16_t>(from, from + kLongest * 2)});
    }
    windows.push_back({"noise", noise(kLongest).samples});
    std::vector<std::int16_t> square(kLongest * 2);
    for (int i = 0; i < kLongest; ++i) {
        square[2 * i] = (i / 37) % 2 ? 32767 : -32768;
        square[2 * i + 1] = (i / 5) % 2 ? -32768 : 32767;
    }
    windows.push_back({"square", square});
    windows.push_back({"silence", std::vector<std::int16_t>(kLongest * 2, 0)});

    for (int n : {16, 32, 64, 512, 4096, 16384}) {
        RealFft fft(n);
        for (const Window& window : windows) {
            for (int channel : {-1, 0, 1}) {
                const float* avx2 = fft.magnitudes(window.samples.data(), channel, FftKernel::Avx2);
                const std::vector<float> fromAvx2(avx2, avx2 + n / 2);
                const float* generic = fft.magnitudes(window.samples.data(), channel, FftKernel::Generic);
                int differing = 0;
                int first = -1;
                for (int k = 0; k < n / 2; ++k) {
                    if (std::bit_cast<std::uint32_t>(fromAvx2[static_cast<std::size_t>(k)]) !=
                        std::bit_cast<std::uint32_t>(generic[k])) {
                        ++differing;
                        if (first < 0)
                            first = k;
                    }
                }
                EXPECT_EQ(differing, 0)
                    << window.name << " window of " << n << ", channel " << channel << ": first at bin "
                    << first << ", AVX2 " << (first < 0 ? 0.0f : fromAvx2[static_cast<std::size_t>(first)])
                    << " against " << (first < 0 ? 0.0f : generic[first]);
            }
        }
    }
}

TEST_F(Spectrum, BadHandleAnswersMinusOneAndLeavesTheBufferAlone)
{
    const int soft = loadWav(fixtures::tone(kWindow, 2, kRate, 1000.0, 0.5));
    ASSERT_NE(soft, -1);
    const int sound = LoadSoundMemFromSoftSound(soft, 3);
    DeleteSoftSound(soft);
    std::vector<float> out(kWindow, 7.0f);
    for (int handle : {-1, soft, sound, 0}) {
        EXPECT_EQ(GetFFTVibrationSoftSound(handle, -1, 0, kWindow, out.data(), kWindow), -1) << handle;
        for (float value : out)
            ASSERT_EQ(value, 7.0f);
    }
}

} // namespace
