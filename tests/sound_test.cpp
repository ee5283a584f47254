/*
 * Drives the platform's audio calls without a sound device and checks what comes out: positions,
 * mixed samples, decoded files, gains, the limiter and the WAV written at the end of a run. Most
 * tests share a fixture that writes generated tones into a temporary folder, loads them, plays
 * them, and moves time on by whole frames before reading the last frame's mix. Nothing is heard
 * until frames advance, so a test has to set up, play, advance and then measure, in that order.
 * The remaining tests call plain functions with tables of cases, or start the audio by hand with
 * no usable driver and measure it against the real clock.
 */
#include <gtest/gtest.h>

#include <mpg123.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <numbers>
#include <optional>
#include <set>
#include <span>

#include "platform/audio/AudioBuffer.h"
#include "platform/audio/AudioMonitor.h"
#include "platform/audio/AudioService.h"
#include "platform/audio/AudioStream.h"
#include "platform/audio/HeardPosition.h"
#include "platform/audio/LoudnessGain.h"
#include "platform/audio/Sound.h"
#include "platform/frame/Frame.h"
#include "platform/system/Runtime.h"
#include "resource/Sound.h"
#include "support/AudioFixtures.h"
#include "support/HeadlessSession.h"

using namespace platform;
using testsupport::HeadlessSession;

namespace
{

constexpr int kDeviceRate = 48000;
// At 48000 samples a second and 60 frames a second, one advanced frame mixes 800 samples per
// channel, so 60 advances are exactly one second of sound.
constexpr int kFrameSamples = kDeviceRate / 60;

// Gives each test a running headless session and a folder for its sound files. The measuring
// helpers look at the last mixed frame, which holds left and right samples in turn, so they must
// be called after the session has advanced.
class HeadlessAudio : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The session is made here rather than in the member's initializer so that a test can end
        // it and start another with different options. A failed assertion here keeps the test body
        // from running.
        session.emplace();
        ASSERT_TRUE(session->started());
    }

    // Left channel of the last sample mixed.
    static float level()
    {
        // Samples are interleaved, so the second from the end is the last left one. The empty
        // check is needed because the size is unsigned and subtracting 2 from 0 would wrap to a
        // huge index.
        return LastMixedSamples().empty() ? 0.0f : LastMixedSamples()[LastMixedSamples().size() - 2];
    }

    // Largest change between neighbouring samples of the last frame, left channel (a click shows as a step).
    static float largestStep()
    {
        const auto mixed = LastMixedSamples();
        float largest = 0.0f;
        // Starting at 2 and stepping by 2 compares each left sample with the left one before it.
        // The comparison stays inside one frame, so a jump from the previous frame's last sample
        // does not count; tests that care about it also look at sample 0.
        for (std::size_t i = 2; i < mixed.size(); i += 2)
            largest = std::max(largest, std::abs(mixed[i] - mixed[i - 2]));
        return largest;
    }

    // Largest magnitude in the last frame.
    static float peak()
    {
        float largest = 0.0f;
        for (float sample : LastMixedSamples())
            largest = std::max(largest, std::abs(sample));
        return largest;
    }

    // The ending of the name picks the encoder: .mp3 goes through the lossy one, anything else
    // becomes a WAV file. Levels read back from an MP3 therefore need wider tolerances than those
    // from a WAV.
    std::string write(const fixtures::Pcm& pcm, const std::string& name)
    {
        const auto path = folder / name;
        if (name.ends_with(".mp3"))
            fixtures::writeMp3(path, pcm);
        else
            fixtures::writeWav(path, pcm);
        return path.string();
    }

    // A constant level, which the mix reproduces exactly, so sums of voices can be read off the output.
    static fixtures::Pcm constant(std::int64_t frames, double value, int rate = kDeviceRate)
    {
        // A tone of frequency 0 is a cosine that stays at 1, so every sample equals the value
        // given.
        return fixtures::tone(frames, 2, rate, 0.0, value);
    }

    // Members are destroyed in reverse order, so the session ends before the folder goes. Keep
    // this order: a session that records its output finishes the file in the folder when it ends.
    fixtures::TempFolder folder;
    std::optional<HeadlessSession> session;
};

TEST_F(HeadlessAudio, PositionAdvancesInSourceSamplesAndStopsAtTheEnd)
{
    // Some of these rates do not divide evenly into 60 frames: 22050 gives 367.5 source samples a
    // frame and 32000 gives 533.33. Over a whole second the count must still come out at exactly
    // the rate, so a fraction dropped on each frame would show.
    for (int rate : {44100, 48000, 22050, 32000}) {
        SCOPED_TRACE("rate " + std::to_string(rate));
        const int soft =
            LoadSoftSound(write(fixtures::tone(2 * rate, 2, rate, 440.0, 0.3), "two-seconds.wav"));
        const int sound = LoadSoundMemFromSoftSound(soft, 3);
        ASSERT_NE(sound, -1);
        EXPECT_EQ(PlaySoundMem(sound, DX_PLAYTYPE_BACK, true), 0);
        EXPECT_EQ(GetCurrentPositionSoundMem(sound), 0);
        HeadlessSession::advance(60);
        EXPECT_EQ(GetCurrentPositionSoundMem(sound), rate);
        // The sound lasts 120 frames. After 60 + 59 it is still playing, and the next frame uses
        // up its last samples, so the end is pinned to the exact frame.
        HeadlessSession::advance(59);
        EXPECT_EQ(CheckSoundMem(sound), 1);
        HeadlessSession::advance(1);
        EXPECT_EQ(CheckSoundMem(sound), 0);
        // A sound that has run out reports its full length, not 0 and not a place past the end.
        EXPECT_EQ(GetCurrentPositionSoundMem(sound), GetSoftSoundSampleNum(soft));
        DeleteSoundMem(sound);
        DeleteSoftSound(soft);
    }
}

// Headless there is no device: the position heard is the mixer's, whatever offset the player set, so that
// every headless run (and the replays CI verifies) reads the song exactly as before.
TEST_F(HeadlessAudio, TheHeardPositionIsTheMixersOneWithoutADevice)
{
    const int sound = LoadSoundMem(write(fixtures::tone(44100, 2, 44100, 440.0, 0.3), "one-second.wav"), 3);
    PlaySoundMem(sound, DX_PLAYTYPE_BACK, true);
    // The two extremes and the default are tried while the sound keeps playing, so an offset that
    // leaked into the headless position would show at once.
    for (const int offset : {kSoundOffsetMaxMs, kSoundOffsetMinMs, kDefaultSoundOffsetMs}) {
        SetSoundOffsetMs(offset);
        HeadlessSession::advance(7);
        EXPECT_EQ(GetHeardPositionSoundMem(sound), GetCurrentPositionSoundMem(sound)) << offset;
    }
    // Three passes of 7 frames make 21 frames, and 44100 / 60 is 735 source samples a frame, so
    // the position is 15435.
    EXPECT_EQ(GetCurrentPositionSoundMem(sound), 21 * 735);
    EXPECT_EQ(GetHeardPositionSoundMem(-1), -1);
    DeleteSoundMem(sound);
}

// The delay is counted in device frames and has to be converted to the sound's own rate before it
// is subtracted; the offset in milliseconds is converted at the sound's rate too. With a delay of
// 1119 and an offset of 200 ms, position 100000 at 44.1 kHz becomes 100000 - 1028 + 8820 = 107792.
// The result is held at 0 from below.
TEST(HeardPosition, LagsByTheQueueAtTheSourcesRateMovesByTheOffsetAndNeverGoesNegative)
{
    struct Case {
        std::int64_t mixer;
        int sourceRate;
        int deviceRate;
        std::int64_t delayFrames;
        int offsetMs;
        std::int64_t heard;
    };
    const Case cases[] = {
        {100000, 48000, 48000, 0, 0, 100000},
        // A full 1024-frame device buffer and the limiter's 95 frames, at the same rate.
        {100000, 48000, 48000, 1024 + 95, 0, 100000 - 1119},
        // At 44.1 kHz the same 1119 device frames are 1028 source samples (1028.08 cut down).
        {100000, 44100, 48000, 1119, 0, 100000 - 1028},
        // The player's offset, both ways: 200 ms of a 44.1 kHz song is 8820 samples.
        {100000, 44100, 48000, 1119, 200, 100000 - 1028 + 8820},
        {100000, 44100, 48000, 1119, -200, 100000 - 1028 - 8820},
        // Near the start the song has not been heard yet: 0, not a negative position.
        {500, 44100, 48000, 1119, 0, 0},
        {0, 44100, 48000, 0, -200, 0},
        // A sound of no rate is left where the mixer has it.
        {700, 0, 48000, 1119, 200, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mixer) + " " + std::to_string(c.sourceRate) + " " +
                     std::to_string(c.delayFrames) + " " + std::to_string(c.offsetMs));
        EXPECT_EQ(heardPosition(c.mixer, c.sourceRate, c.deviceRate, c.delayFrames, c.offsetMs), c.heard);
    }
}

TEST_F(HeadlessAudio, LoopingSoundWrapsAndKeepsPlaying)
{
    const int sound = LoadSoundMem(write(fixtures::tone(30000, 2, 44100, 440.0, 0.3), "short.wav"), 3);
    PlaySoundMem(sound, DX_PLAYTYPE_LOOP, true);
    HeadlessSession::advance(60);
    // One second uses 44100 samples of a sound 30000 long, so it wraps once and stands at 14100.
    // Dropping the remainder at the wrap would give a smaller number.
    EXPECT_EQ(GetCurrentPositionSoundMem(sound), 44100 - 30000);
    EXPECT_EQ(CheckSoundMem(sound), 1);
    StopSoundMem(sound);
    EXPECT_EQ(CheckSoundMem(sound), 0);
}

TEST_F(HeadlessAudio, ThreePlaysOverlapAndAFourthStealsTheOldest)
{
    // One second of a constant 0.1: each voice adds exactly 0.1 to the mix.
    const int sound = LoadSoundMem(write(constant(kDeviceRate, 0.1), "constant.wav"), 3);
    // The last value repeats because the sound was loaded with three voices: the fourth play takes
    // the place of one already sounding, and the sum stays at 0.3.
    const float expected[] = {0.1f, 0.2f, 0.3f, 0.3f};
    for (float level : expected) {
        PlaySoundMem(sound, DX_PLAYTYPE_BACK, true);
        HeadlessSession::advance(10);
        // The loop variable hides the fixture's function of the same name, so the call has to be
        // qualified.
        EXPECT_NEAR(HeadlessAudio::level(), level, 1e-4);
    }
    // Plays started at frames 0, 10, 20 and 30, one second each; the one from frame 0 was stolen, so at
    // frame 65 the plays from 10, 20 and 30 are still sounding, and at 75 only those from 20 and 30.
    HeadlessSession::advance(25);
    EXPECT_NEAR(level(), 0.3f, 1e-4);
    HeadlessSession::advance(10);
    EXPECT_NEAR(level(), 0.2f, 1e-4);
}

TEST_F(HeadlessAudio, StartsStopsAndStealsRampInsteadOfStepping)
{
    const int sound = LoadSoundMem(write(constant(kDeviceRate, 0.5), "loud.wav"), 1);
    // A straight ramp from 0 to 0.5 passes if it is spread over 90 samples or more, about 0.0056 a
    // sample. An abrupt start or stop would show as a step of 0.5.
    const float smoothStep = 0.5f / 90.0f;
    PlaySoundMem(sound, DX_PLAYTYPE_BACK, true);
    HeadlessSession::advance(1);
    // The first sample is checked apart because the step measurement does not see a jump from the
    // silence before this frame.
    EXPECT_LT(std::abs(LastMixedSamples()[0]), 0.02f);
    EXPECT_LE(largestStep(), smoothStep);
    EXPECT_NEAR(level(), 0.5f, 1e-4);

    // Restarting a sound whose only voice is busy fades the old play out under the new one.
    PlaySoundMem(sound, DX_PLAYTYPE_BACK, true);
    // Old and new play have the same constant level, so fades that do not complement each other,
    // or a cut of the old play, would show as a dip or a jump.
    HeadlessSession::advance(1);
    EXPECT_LE(largestStep(), smoothStep);

    StopSoundMem(sound);
    // The sound counts as stopped at once, although its fade is still to be mixed. The next frame
    // starts near the old level, above 0.45, and has to end at exactly 0.
    EXPECT_EQ(CheckSoundMem(sound), 0);
    HeadlessSession::advance(1);
    EXPECT_GT(LastMixedSamples()[0], 0.45f);
    EXPECT_LE(largestStep(), smoothStep);
    EXPECT_EQ(level(), 0.0f);
}

// A watched replay moves the song back to the recorded position when the sound strays from it.
TEST_F(HeadlessAudio, APlayingSoundMovesToAPositionWithoutAClickAndAStoppedOneStaysWhereItStopped)
{
    // Being constant, the source has the same value before and after the move, so any step in the
    // output comes from the way the mixer moves and not from the sound itself.
    const int sound = LoadSoundMem(write(constant(kDeviceRate * 2, 0.5), "seek.wav"), 1);
    const float smoothStep = 0.5f / 90.0f;
    PlaySoundMem(sound, DX_PLAYTYPE_LOOP, true);
    HeadlessSession::advance(10);
    EXPECT_EQ(SetCurrentPositionSoundMem(kDeviceRate, sound), 0);
    EXPECT_EQ(GetCurrentPositionSoundMem(sound), kDeviceRate);
    HeadlessSession::advance(1);
    // The move takes effect before the next frame is mixed: 48000 plus one frame of 800 gives
    // 48800. The voice goes on playing at its old level.
    EXPECT_EQ(GetCurrentPositionSoundMem(sound), kDeviceRate + kDeviceRate / 60);
    EXPECT_LE(largestStep(), smoothStep);
    EXPECT_NEAR(level(), 0.5f, 1e-4);
    EXPECT_EQ(CheckSoundMem(sound), 1);

    StopSoundMem(sound);
    const long long stoppedAt = GetCurrentPositionSoundMem(sound);
    // Moving a stopped sound is accepted and answers 0 but leaves its position alone, while an
    // invalid handle answers -1. Callers cannot take 0 as proof that the position changed.
    EXPECT_EQ(SetCurrentPositionSoundMem(100, sound), 0);
    EXPECT_EQ(GetCurrentPositionSoundMem(sound), stoppedAt);
    EXPECT_EQ(CheckSoundMem(sound), 0);
    EXPECT_EQ(SetCurrentPositionSoundMem(100, -1), -1);
}

TEST_F(HeadlessAudio, VolumeFallsInEqualDecibelStepsToSilence)
{
    const int sound = LoadSoundMem(write(constant(kDeviceRate * 2, 0.5), "level.wav"), 1);
    // Sets the volume, starts the sound again and returns the level once it has settled. The sound
    // has one voice, so each call replaces the play before; the second frame gives the fades time
    // to finish.
    const auto levelAt = [&](int volume) {
        ChangeVolumeSoundMem(volume, sound);
        PlaySoundMem(sound, DX_PLAYTYPE_BACK, true);
        HeadlessSession::advance(2);
        return static_cast<double>(level());
    };
    const double full = levelAt(255);
    const double at204 = levelAt(204);
    const double at153 = levelAt(153);
    EXPECT_NEAR(full, 0.5, 1e-4);
    EXPECT_LT(at204, full);
    EXPECT_LT(at153, at204);
    // 255, 204 and 153 lie 51 apart. Equal decibel steps mean equal ratios, so the drop from 204
    // to 153 must multiply the level by the same factor as the drop from 255 to 204.
    EXPECT_NEAR(at153 / at204, at204 / full, 1e-3);
    // The curve ends in two separate cases: volume 1 is still above silence, and volume 0 is
    // exactly 0 and not merely very quiet.
    EXPECT_GT(levelAt(1), 0.0);
    EXPECT_EQ(levelAt(0), 0.0);
}

TEST_F(HeadlessAudio, ResamplingKeepsAToneClean)
{
    const double frequency = 1000.0;
    const int sound = LoadSoundMem(write(fixtures::tone(44100, 2, 44100, frequency, 0.5), "tone.wav"), 3);
    PlaySoundMem(sound, DX_PLAYTYPE_BACK, true);
    HeadlessSession::advance(2);
    // Output sample n plays source time n / 48000 exactly, once the limiter's look-ahead has passed.
    const auto mixed = LastMixedSamples();
    for (int j = 0; j < kFrameSamples; ++j) {
        // After two advances the last frame holds output samples 800 to 1599, so sample j is
        // number 800 + j. The output delay is subtracted because what leaves the mixer now was
        // mixed that many samples earlier.
        const double n = kFrameSamples + j - GetOutputDelayFrames();
        const double ideal = 0.5 * std::cos(2.0 * std::numbers::pi * frequency * n / kDeviceRate);
        ASSERT_NEAR(mixed[static_cast<std::size_t>(j) * 2], ideal, 1e-3) << "sample " << j;
    }
}

TEST_F(HeadlessAudio, Mp3DecodesWholeToSixteenBitStereoAtTheFileRate)
{
    struct Case {
        int channels;
        int rate;
    };
    for (const Case& c : {Case{2, 44100}, Case{1, 44100}, Case{2, 32000}, Case{1, 22050}}) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels at " + std::to_string(c.rate));
        // The extra 1234 samples keep the length from filling a whole number of MP3 frames: 45334
        // / 1152 is about 39.35. The exact count expected below therefore requires the encoder's
        // padding to be trimmed.
        const int frames = c.rate + 1234;
        // Bin 40 of a 4096-sample window (the encoder loses a few per cent of a pure tone).
        const double frequency = 40.0 * c.rate / 4096.0;
        const int soft =
            LoadSoftSound(write(fixtures::tone(frames, c.channels, c.rate, frequency, 0.5), "song.mp3"));
        ASSERT_NE(soft, -1);
        EXPECT_EQ(GetSoftSoundSampleNum(soft), frames);
        int channels = 0;
        int bits = 0;
        int rate = 0;
        EXPECT_EQ(GetSoftSoundFormat(soft, &channels, &bits, &rate), 0);
        EXPECT_EQ(channels, 2);
        EXPECT_EQ(bits, 16);
        EXPECT_EQ(rate, c.rate);
        std::vector<float> left(2048);
        std::vector<float> right(2048);
        GetFFTVibrationSoftSound(soft, 0, 4000, 4096, left.data(), 2048);
        GetFFTVibrationSoftSound(soft, 1, 4000, 4096, right.data(), 2048);
        EXPECT_NEAR(left[40], 0.5, 0.05);
        EXPECT_NEAR(right[40], 0.5, 0.05);
        // A mono file is delivered as stereo with the same samples on both sides, so the two
        // spectra must be identical, not just close.
        if (c.channels == 1) {
            EXPECT_EQ(left, right);
        }
        DeleteSoftSound(soft);
    }
}

#if defined(__x86_64__)
// Every sample of `path` as libmpg123's SSE synthesis, which every x86-64 processor runs, decodes it to
// 16-bit stereo; empty if that synthesis is missing.
std::vector<std::int16_t> decodeWithSse(const std::string& path)
{
    mpg123_init();
    int error = MPG123_OK;
    // Naming the decoder fixes the synthesis instead of leaving it to the processor. The call
    // gives null if the library was built without it, which the caller sees as an empty result.
    mpg123_handle* handle = mpg123_new("x86-64", &error);
    if (!handle)
        return {};
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    // Clearing the accepted formats and then allowing just one makes the library deliver 44.1 kHz
    // 16-bit stereo, so the samples can be compared one to one with the platform's decode.
    mpg123_format_none(handle);
    mpg123_format(handle, 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    std::vector<std::int16_t> samples;
    if (mpg123_open(handle, path.c_str()) == MPG123_OK) {
        std::int16_t piece[4096];
        for (;;) {
            std::size_t done = 0;
            const int result =
                mpg123_read(handle, reinterpret_cast<unsigned char*>(piece), sizeof piece, &done);
            // The samples are kept before the result is looked at, because a read can hand over
            // the last piece together with the end-of-file result. The count is in bytes, hence
            // the division.
            samples.insert(samples.end(), piece, piece + done / sizeof(std::int16_t));
            // The library announces the format once before it goes on decoding; this is not an
            // error, and leaving the loop here would lose the song.
            if (result == MPG123_NEW_FORMAT)
                continue;
            if (result != MPG123_OK || done == 0)
                break;
        }
    }
    mpg123_delete(handle);
    return samples;
}

// Samples where two decodes differ, and where the first difference is (-1 if none).
std::pair<int, long> differences(std::span<const std::int16_t> a, std::span<const std::int16_t> b)
{
    int count = 0;
    long first = -1;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        // The count goes up only for samples that differ, and the position is stored when it was
        // still 0. For 1, 2, 3 against 1, 5, 6 the result is 2 differences, the first at 1.
        // Samples past the shorter input are not compared, so callers check that the sizes match
        // first.
        if (a[i] != b[i] && count++ == 0)
            first = static_cast<long>(i);
    }
    return {count, first};
}

// Left to itself libmpg123 picks its fastest synthesis, and the AVX one rounds some samples of music
// differently from the SSE one; the song, whole for play or streamed as music, must decode to the same
// samples on any processor.
TEST_F(HeadlessAudio, Mp3DecodesToTheSameSamplesOnEveryX86Processor)
{
    const std::string path = (folder / "chords.mp3").string();
    fixtures::writeMp3(path, fixtures::chords(4));
    const std::vector<std::int16_t> expected = decodeWithSse(path);
    ASSERT_FALSE(expected.empty()) << "this libmpg123 has no SSE synthesis";

    const auto whole = decodeAudioFile(path);
    ASSERT_TRUE(whole);
    ASSERT_EQ(whole->samples.size(), expected.size());
    const auto [wholeDiffering, wholeFirst] = differences(whole->samples, expected);
    EXPECT_EQ(wholeDiffering, 0) << "the whole decode, first at sample " << wholeFirst;

    auto stream = openAudioStream(path);
    ASSERT_TRUE(stream);
    // The buffer has room for 2048 samples more than expected, so a stream that delivers too much,
    // such as untrimmed padding, fails the size check instead of being cut to the right length.
    std::vector<std::int16_t> streamed(expected.size() + 2048);
    // The stream counts frames of two samples, so the size is halved going in and doubled coming
    // out. This single read has to deliver the whole song.
    const int frames = stream->read(streamed.data(), static_cast<int>(streamed.size() / 2));
    streamed.resize(static_cast<std::size_t>(frames) * 2);
    ASSERT_EQ(streamed.size(), expected.size());
    const auto [streamDiffering, streamFirst] = differences(streamed, expected);
    EXPECT_EQ(streamDiffering, 0) << "the streamed decode, first at sample " << streamFirst;
}
#endif

TEST_F(HeadlessAudio, CorruptEmptyOrMissingFilesGiveMinusOne)
{
    const auto song = folder / "good.mp3";
    fixtures::writeMp3(song, fixtures::tone(44100, 2, 44100, 440.0, 0.5));
    std::ifstream in(song, std::ios::binary);
    // The first 300 bytes of a valid song make a file that begins like an MP3 but breaks off, a
    // different failure from text or an empty file.
    std::string head(300, '\0');
    in.read(head.data(), 300);
    struct Case {
        std::string name;
        std::string bytes;
    };
    for (const Case& c : {Case{"empty.mp3", ""}, Case{"text.mp3", std::string(5000, 'a')},
                          Case{"truncated.mp3", head}, Case{"riff.wav", "RIFF\x10\0\0\0WAVEjunk"}}) {
        SCOPED_TRACE(c.name);
        fixtures::writeBytes(folder / c.name, c.bytes);
        const std::string path = (folder / c.name).string();
        EXPECT_EQ(LoadSoftSound(path), -1);
        EXPECT_EQ(LoadSoundMem(path, 3), -1);
        EXPECT_EQ(PlayMusic(path, DX_PLAYTYPE_BACK), -1);
        // Music that could not be opened must not leave the player reporting that something is
        // playing.
        EXPECT_EQ(CheckMusic(), 0);
    }
    EXPECT_EQ(LoadSoftSound((folder / "missing.mp3").string()), -1);
    EXPECT_EQ(LoadSoundMemFromSoftSound(-1, 3), -1);
}

TEST_F(HeadlessAudio, HandlesOfAnotherKindOrDeletedAnswerMinusOne)
{
    const int soft = LoadSoftSound(write(fixtures::tone(4800, 2, 48000, 440.0, 0.3), "blip.wav"));
    const int sound = LoadSoundMemFromSoftSound(soft, 3);
    ASSERT_NE(soft, -1);
    ASSERT_NE(sound, -1);
    // A valid handle is refused by functions meant for another kind, so the kind is checked as
    // well as the number.
    EXPECT_EQ(CheckSoundMem(soft), -1);
    EXPECT_EQ(PlaySoundMem(soft, DX_PLAYTYPE_BACK, true), -1);
    EXPECT_EQ(GetSoftSoundSampleNum(sound), -1);
    EXPECT_EQ(GetCurrentPositionSoundMem(soft), -1);

    // The sound shares the soft sound's samples and outlives it.
    EXPECT_EQ(DeleteSoftSound(soft), 0);
    EXPECT_EQ(GetSoftSoundSampleNum(soft), -1);
    EXPECT_EQ(DeleteSoftSound(soft), -1);
    PlaySoundMem(sound, DX_PLAYTYPE_BACK, true);
    HeadlessSession::advance(3);
    // Three frames of 800 make 2400, halfway through the 4800 samples. The sound is still reading
    // the samples after the soft sound's handle was deleted.
    EXPECT_EQ(GetCurrentPositionSoundMem(sound), 2400);

    EXPECT_EQ(DeleteSoundMem(sound), 0);
    // A handle that was valid until just now is treated like one that never was: every call here
    // answers -1.
    for (int handle : {sound, -1}) {
        EXPECT_EQ(CheckSoundMem(handle), -1);
        EXPECT_EQ(PlaySoundMem(handle, DX_PLAYTYPE_BACK, true), -1);
        EXPECT_EQ(StopSoundMem(handle), -1);
        EXPECT_EQ(ChangeVolumeSoundMem(100, handle), -1);
        EXPECT_EQ(SetLoudnessGainSoundMem(1.0f, handle), -1);
        EXPECT_EQ(DeleteSoundMem(handle), -1);
        EXPECT_EQ(GetCurrentPositionSoundMem(handle), -1);
    }
}

TEST_F(HeadlessAudio, MusicPlaysOnceOrLoops)
{
    const std::string song = write(fixtures::tone(44100, 2, 44100, 440.0, 0.3), "one-second.mp3");
    EXPECT_EQ(PlayMusic(song, DX_PLAYTYPE_BACK), 0);
    EXPECT_EQ(CheckMusic(), 1);
    // The song lasts 60 frames. It is checked at 58 and 62 to leave a little room around the exact
    // end of a streamed song.
    HeadlessSession::advance(58);
    EXPECT_EQ(CheckMusic(), 1);
    EXPECT_NEAR(peak(), 0.3f, 0.03f);
    HeadlessSession::advance(4);
    EXPECT_EQ(CheckMusic(), 0);

    EXPECT_EQ(PlayMusic(song, DX_PLAYTYPE_LOOP), 0);
    // 150 frames are two and a half passes of the song, so the music has been through its end
    // twice and must still sound at full level.
    HeadlessSession::advance(150);
    EXPECT_EQ(CheckMusic(), 1);
    EXPECT_NEAR(peak(), 0.3f, 0.03f);
}

TEST_F(HeadlessAudio, NewMusicReplacesTheOldAndStopFadesOut)
{
    const std::string loud = write(fixtures::tone(44100 * 3, 2, 44100, 440.0, 0.6), "loud.mp3");
    const std::string quiet = write(fixtures::tone(44100 * 3, 2, 44100, 440.0, 0.1), "quiet.mp3");
    PlayMusic(loud, DX_PLAYTYPE_LOOP);
    HeadlessSession::advance(10);
    EXPECT_NEAR(peak(), 0.6f, 0.05f);
    PlayMusic(quiet, DX_PLAYTYPE_LOOP);
    // If the loud song were still mixed under the quiet one, the peak would be well above 0.1, so
    // this also shows that the old music is gone.
    HeadlessSession::advance(10);
    EXPECT_NEAR(peak(), 0.1f, 0.02f);

    StopMusic();
    EXPECT_EQ(CheckMusic(), 0);
    HeadlessSession::advance(1);
    // The limit has two parts: the fade's own share, 0.1 / 90, and 0.05 for the tone, which itself
    // moves by up to about 0.006 a sample. A cut at the tone's crest would step by about 0.1 and
    // fail.
    EXPECT_LE(largestStep(), 0.1f / 90.0f + 0.05f);
    HeadlessSession::advance(1);
    EXPECT_EQ(peak(), 0.0f);
}

// Every frame's mix of a stretch of frames, one after the other.
std::vector<float> mixedOver(int frames)
{
    std::vector<float> all;
    for (int i = 0; i < frames; ++i) {
        ScreenFlip();
        // The last mix is replaced on every flip, so it has to be copied before the next one. 30
        // frames give 30 * 800 * 2 = 48000 values.
        all.insert(all.end(), LastMixedSamples().begin(), LastMixedSamples().end());
    }
    return all;
}

TEST_F(HeadlessAudio, LoudnessGainChangesWhatIsHeardButNotWhatTheAnalysisReads)
{
    const int soft = LoadSoftSound(write(fixtures::chords(2), "song.wav"));
    const int sound = LoadSoundMemFromSoftSound(soft, 3);
    ASSERT_NE(sound, -1);
    ChangeVolumeSoundMem(204, sound);
    struct Heard {
        long long position;
        std::vector<float> spectrum;
        float peak;
    };
    // Plays the sound from the start for 30 frames at the given gain and reads its position,
    // spectrum and peak. Both runs cover the same stretch of the song, which is what makes their
    // results comparable. Stopping and advancing two frames clears the fade, so one run does not
    // sound into the next.
    const auto play = [&](float gain) {
        EXPECT_EQ(SetLoudnessGainSoundMem(gain, sound), 0);
        PlaySoundMem(sound, DX_PLAYTYPE_BACK, true);
        HeadlessSession::advance(30);
        Heard heard{GetCurrentPositionSoundMem(sound), std::vector<float>(2048), peak()};
        GetFFTVibrationSoftSound(soft, -1, heard.position, 4096, heard.spectrum.data(), 2048);
        StopSoundMem(sound);
        HeadlessSession::advance(2);
        return heard;
    };
    const Heard full = play(1.0f);
    const Heard quarter = play(0.25f);
    EXPECT_EQ(quarter.position, full.position);
    // The spectrum is read from the soft sound at the position played, not from the mix, so it
    // must be identical bit for bit whatever the gain.
    EXPECT_TRUE(quarter.spectrum == full.spectrum);
    EXPECT_GT(full.peak, 0.1f);
    EXPECT_NEAR(quarter.peak, full.peak * 0.25f, 1e-4f);

    // A change while the sound plays ramps instead of stepping.
    ChangeVolumeSoundMem(255, sound);
    SetLoudnessGainSoundMem(1.0f, sound);
    const int steady = LoadSoundMem(write(constant(kDeviceRate * 2, 0.4), "steady.wav"), 1);
    PlaySoundMem(steady, DX_PLAYTYPE_BACK, true);
    HeadlessSession::advance(2);
    SetLoudnessGainSoundMem(2.0f, steady);
    HeadlessSession::advance(1);
    // Doubling the gain takes the level from 0.4 to 0.8, a change of 0.4. Spread over at least 90
    // samples it stays under this limit, and by the end of the frame the new level is reached.
    EXPECT_LE(largestStep(), 0.4f / 90.0f);
    EXPECT_NEAR(level(), 0.8f, 1e-4f);
}

TEST_F(HeadlessAudio, MusicGainHoldsForTheSongPlayingAndTheNextUntilChanged)
{
    const std::string song = write(fixtures::tone(44100 * 2, 2, 44100, 440.0, 0.6), "song.mp3");
    // The gain is set before any music exists, so it has to be kept for the song that starts next:
    // 0.6 * 0.5 gives the 0.3 expected below. The later change to 1.0 applies to the song already
    // playing.
    EXPECT_EQ(SetLoudnessGainMusic(0.5f), 0);
    PlayMusic(song, DX_PLAYTYPE_LOOP);
    HeadlessSession::advance(10);
    EXPECT_NEAR(peak(), 0.3f, 0.03f);
    PlayMusic(song, DX_PLAYTYPE_LOOP);
    HeadlessSession::advance(10);
    EXPECT_NEAR(peak(), 0.3f, 0.03f);
    SetLoudnessGainMusic(1.0f);
    HeadlessSession::advance(2);
    EXPECT_NEAR(peak(), 0.6f, 0.05f);
}

TEST_F(HeadlessAudio, PlayerVolumesScaleMusicAndEffectsApartAndFullVolumeChangesNothing)
{
    const int effect = LoadSoundMem(write(constant(kDeviceRate * 2, 0.4), "effect.wav"), 1);
    const int song = LoadSoundMem(write(constant(kDeviceRate * 2, 0.2), "song.wav"), 1);
    // The flag puts this sound under the music volume. The other sound, left without it, follows
    // the effects volume, so the two levels can be told apart in the sum.
    ASSERT_EQ(SetMusicFlagSoundMem(true, song), 0);
    PlaySoundMem(effect, DX_PLAYTYPE_LOOP, true);
    PlaySoundMem(song, DX_PLAYTYPE_LOOP, true);
    HeadlessSession::advance(2);
    const float asMade = level();
    EXPECT_NEAR(asMade, 0.6f, 1e-4f);
    EXPECT_EQ(SetPlayerVolumes(0.25f, 1.0f), 0);
    HeadlessSession::advance(2);
    // Music at a quarter gives 0.2 * 0.25 = 0.05, with the effect's 0.4 added unchanged.
    EXPECT_NEAR(level(), 0.05f + 0.4f, 1e-4f) << "music quieter, effects as they were";
    EXPECT_EQ(SetPlayerVolumes(1.0f, 0.0f), 0);
    HeadlessSession::advance(2);
    EXPECT_NEAR(level(), 0.2f, 1e-4f) << "effects off, music as it was";
    EXPECT_EQ(SetPlayerVolumes(-1.0f, 1.0f), -1);
    EXPECT_EQ(SetPlayerVolumes(1.0f, 1.0f), 0);
    HeadlessSession::advance(2);
    // Compared exactly, because full volume must not introduce even a rounding difference.
    EXPECT_EQ(level(), asMade) << "full volume gives the same samples as before";
}

TEST_F(HeadlessAudio, GainsBelowZeroOrNotANumberAreRefused)
{
    const int sound = LoadSoundMem(write(constant(kDeviceRate, 0.5), "level.wav"), 1);
    // NaN is listed because it compares false with everything, so a check written as "less than
    // zero" would let it through and spoil every sample it multiplies.
    for (float gain : {-0.5f, std::nanf(""), -std::numeric_limits<float>::infinity()}) {
        EXPECT_EQ(SetLoudnessGainSoundMem(gain, sound), -1) << gain;
        EXPECT_EQ(SetLoudnessGainMusic(gain), -1) << gain;
    }
    PlaySoundMem(sound, DX_PLAYTYPE_BACK, true);
    HeadlessSession::advance(2);
    EXPECT_NEAR(level(), 0.5f, 1e-4f) << "a refused gain leaves the sound as it was";
}

// Three plays of a loud tone and one of a constant add up to twice full scale. With the limiter off the mix
// is clamped as it always was; on, it stays under -0.1 dBFS. A mix under the limit comes out the same
// either way, only later.
TEST_F(HeadlessAudio, TheLimiterKeepsALoudMixUnderTheCeilingAndLeavesAQuietOneAsItIs)
{
    const int tone =
        LoadSoundMem(write(fixtures::tone(kDeviceRate * 2, 2, kDeviceRate, 220.0, 0.5), "tone.wav"), 3);
    const int offset = LoadSoundMem(write(constant(kDeviceRate * 2, 0.3), "offset.wav"), 1);
    // Each run starts from rest: the last 60 frames let the fades die away and the limiter settle,
    // so the next recording does not begin with what the previous one left behind.
    const auto run = [&](bool limiter, int plays) {
        SetOutputLimiterFlag(limiter);
        PlaySoundMem(offset, DX_PLAYTYPE_BACK, true);
        for (int i = 0; i < plays; ++i)
            PlaySoundMem(tone, DX_PLAYTYPE_BACK, true);
        const std::vector<float> mixed = mixedOver(30);
        StopSoundMem(tone);
        StopSoundMem(offset);
        HeadlessSession::advance(60);
        return mixed;
    };
    const auto loudestOf = [](const std::vector<float>& samples) {
        float largest = 0.0f;
        for (float sample : samples)
            largest = std::max(largest, std::abs(sample));
        return largest;
    };
    const std::vector<float> clamped = run(false, 3);
    // Three tones of 0.5 on a constant 0.3 reach 1.8, so without the limiter the crests are cut at
    // exactly 1.0.
    EXPECT_EQ(loudestOf(clamped), 1.0f);
    const std::vector<float> limited = run(true, 3);
    const float ceiling = static_cast<float>(std::pow(10.0, -0.1 / 20.0));
    EXPECT_LE(loudestOf(limited), ceiling);
    // The ceiling is about 0.9886. The lower bound, 97 per cent of it, catches a limiter that
    // turns the mix down further than it needs to.
    EXPECT_GT(loudestOf(limited), ceiling * 0.97f);

    // With one tone the mix peaks at 0.5 + 0.3 = 0.8, under the ceiling, so the limiter has
    // nothing to reduce.
    const std::vector<float> plain = run(false, 1);
    const std::vector<float> passed = run(true, 1);
    // The delay is in frames and the recordings are interleaved, so 95 frames become 190 values.
    // The limited run is compared from value 190 on with the plain run from 0, and the samples
    // must be equal exactly.
    const std::size_t delay = static_cast<std::size_t>(GetOutputDelayFrames()) * 2;
    ASSERT_EQ(delay, 190u);
    EXPECT_TRUE(std::equal(plain.begin(), plain.end() - static_cast<std::ptrdiff_t>(delay),
                           passed.begin() + static_cast<std::ptrdiff_t>(delay)));
}

TEST_F(HeadlessAudio, WriteAudioKeepsTheWholeRunAsAWavFileThatAppearsAtTheEnd)
{
    // The fixture has already started a session without an output file. It has to end before
    // another can start with the recording option.
    session.reset();
    RunOptions options;
    options.audioOutputPath = (folder / "run.wav").string();
    session.emplace(options);
    ASSERT_TRUE(session->started());
    const int sound = LoadSoundMem(write(constant(kDeviceRate * 2, 0.5), "level.wav"), 1);
    PlaySoundMem(sound, DX_PLAYTYPE_BACK, true);
    const std::vector<float> mixed = mixedOver(30);
    EXPECT_FALSE(std::filesystem::exists(options.audioOutputPath)) << "not before the run ends";
    // Ending the session is what completes the file; the failure flag and the contents mean
    // something only after this.
    session.reset();
    EXPECT_FALSE(AudioOutputFailed());

    std::ifstream file(options.audioOutputPath, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // A header of 44 bytes is followed by 30 frames of 800 samples, each 4 bytes for two 16-bit
    // channels: 96044 bytes. The match also shows that no frame was recorded before the ones
    // collected here, so sample i in the file is mixed[i].
    ASSERT_EQ(bytes.size(), 44u + 30u * kFrameSamples * 4u);
    // Builds a number from bytes stored lowest first: 80 BB 00 00 in hexadecimal gives BB80, which
    // is 48000. The step through unsigned char matters, since a signed byte of 80 would otherwise
    // fill the upper bits with ones.
    const auto field = [&](std::size_t at, std::size_t size) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
        return value;
    };
    EXPECT_EQ(bytes.substr(0, 4), "RIFF");
    EXPECT_EQ(field(4, 4), bytes.size() - 8);
    EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(field(20, 2), 1u);
    EXPECT_EQ(field(22, 2), 2u);
    EXPECT_EQ(field(24, 4), static_cast<std::uint32_t>(kDeviceRate));
    EXPECT_EQ(field(34, 2), 16u);
    EXPECT_EQ(bytes.substr(36, 4), "data");
    EXPECT_EQ(field(40, 4), bytes.size() - 44);
    for (std::size_t i = 0; i < mixed.size(); ++i) {
        const auto sample = static_cast<std::int16_t>(field(44 + i * 2, 2));
        // Half a unit of tolerance means that samples are rounded to the nearest value and not cut
        // down.
        ASSERT_NEAR(sample, mixed[i] * 32767.0f, 0.5f) << "sample " << i;
    }
    // 0.5 * 32767 is 16383.5, which is stored as 16384. Four bytes from the end is the left sample
    // of the last frame.
    EXPECT_EQ(static_cast<std::int16_t>(field(bytes.size() - 4, 2)), 16384);
    // Only the file itself is left in the folder: the temporary file became it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 2);
}

TEST_F(HeadlessAudio, WriteAudioIntoAFolderThatCannotHoldItFailsTheRun)
{
    session.reset();
    // An ordinary file stands where the path needs a folder, so the recording cannot be created
    // there. The session still starts and runs its frames; the failure is reported once it has
    // ended.
    fixtures::writeBytes(folder / "blocked", "a file, not a folder");
    RunOptions options;
    options.audioOutputPath = (folder / "blocked/run.wav").string();
    session.emplace(options);
    ASSERT_TRUE(session->started());
    HeadlessSession::advance(3);
    session.reset();
    EXPECT_TRUE(AudioOutputFailed());
}

// A Sound registry built afresh in the current folder.
struct FreshSound : ::Sound {
};

TEST_F(HeadlessAudio, RegistryLoadsEachEffectFromItsOwnFileWithItsOwnHandle)
{
    // Every file sounds different (three constant levels and a tone), so a member holding another
    // member's file is heard at the wrong level.
    std::filesystem::create_directories(folder / "dat/sound");
    fixtures::writeWav(folder / "dat/sound/cshot.wav", constant(kDeviceRate, 0.1));
    fixtures::writeWav(folder / "dat/sound/cdeath.wav", constant(kDeviceRate, 0.2));
    fixtures::writeWav(folder / "dat/sound/hit.wav", constant(kDeviceRate, 0.3));
    fixtures::writeMp3(folder / "dat/sound/taikofuti.mp3", fixtures::tone(44100, 2, 44100, 440.0, 0.6));
    // The registry finds its files by paths relative to the current folder, so the folder must
    // change before the registry is built.
    fixtures::WorkingDirectory inside(folder.path());
    const FreshSound sound;
    // A set drops duplicates, so two members sharing one handle would make it smaller than 8,
    // which is shot, death and six firing sounds.
    std::set<int> handles{sound.shotSound, sound.deathSound};
    handles.insert(sound.firingSounds.begin(), sound.firingSounds.end());
    EXPECT_EQ(handles.size(), 8u);
    EXPECT_FALSE(handles.contains(-1));
    for (int index = 0; index < 6; ++index)
        EXPECT_EQ(sound.getFiringSound(index), sound.firingSounds[static_cast<std::size_t>(index)]);
    // Both ends are covered: below zero, just past the last index of 5, and far beyond it.
    for (int index : {-1, 6, 100})
        EXPECT_EQ(sound.getFiringSound(index), -1);

    struct Member {
        const char* name;
        int handle;
        // The level is compared with the frame's peak, which for the constant sounds is their
        // value. The drum is a tone from an MP3, so it is allowed ten per cent.
        float level;
        float tolerance;
    };
    const Member members[] = {
        {"shotSound", sound.shotSound, 0.1f, 1e-4f},
        {"deathSound", sound.deathSound, 0.2f, 1e-4f},
        {"drum of band 0", sound.firingSounds[0], 0.6f, 0.06f},
        {"drum of band 4", sound.firingSounds[4], 0.6f, 0.06f},
        {"hit sound", sound.firingSounds[5], 0.3f, 1e-4f},
    };
    for (const Member& member : members) {
        PlaySoundMem(member.handle, DX_PLAYTYPE_BACK, true);
        HeadlessSession::advance(2);
        EXPECT_NEAR(peak(), member.level, member.tolerance) << member.name;
        StopSoundMem(member.handle);
        // Without these frames the fade of the sound just stopped could still be in the mix and
        // raise the peak of the next one.
        HeadlessSession::advance(2);
    }

    // The five drums are separate loads: playing one leaves the others free.
    PlaySoundMem(sound.getFiringSound(0), DX_PLAYTYPE_BACK, true);
    EXPECT_EQ(CheckSoundMem(sound.getFiringSound(0)), 1);
    EXPECT_EQ(CheckSoundMem(sound.getFiringSound(1)), 0);
}

TEST_F(HeadlessAudio, RegistryWithoutFilesHoldsInvalidHandles)
{
    fixtures::WorkingDirectory inside(folder.path());
    // Building the registry with no files present must succeed; missing sounds become -1, which
    // the sound functions then answer with -1 in turn.
    const FreshSound sound;
    EXPECT_EQ(sound.shotSound, -1);
    EXPECT_EQ(sound.getFiringSound(5), -1);
    EXPECT_EQ(CheckSoundMem(sound.getFiringSound(2)), -1);
}

TEST(LoudnessGain, BringsASongToTheTargetButNeverRaisesItPastItsPeak)
{
    struct Case {
        const char* what;
        double loudness;
        double peak;
        std::optional<double> target;
        float gain;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"already at the target", -16.0, 0.9, -16.0, 1.0f},
        {"a loud master is cut by its loudness alone", -10.0, 1.07, -16.0, 0.501187f},
        {"a quiet song is raised", -22.0, 0.4, -16.0, 1.995262f},
        {"a quiet song is raised only up to its peak", -30.0, 0.5, -16.0, 2.0f},
        {"a song at full scale is not raised", -20.0, 1.0, -16.0, 1.0f},
        {"a clipped quiet song is not raised", -20.0, 1.07, -16.0, 1.0f},
        {"another target", -16.0, 0.5, -20.0, 0.630957f},
        {"silence", -inf, 0.0, -16.0, 1.0f},
        {"not measured", nan, nan, -16.0, 1.0f},
        {"loudness known, peak unknown: a cut", -10.0, nan, -16.0, 0.501187f},
        {"loudness known, peak unknown: no raise", -20.0, nan, -16.0, 1.0f},
        // Levelling off: every song at its own level, a loud master and a quiet one alike.
        {"off: a loud master", -10.0, 1.07, std::nullopt, 1.0f},
        {"off: a quiet song", -30.0, 0.5, std::nullopt, 1.0f},
        {"off: silence", -inf, 0.0, std::nullopt, 1.0f},
    };
    for (const Case& c : cases) {
        const float gain = LoudnessGain(c.loudness, c.peak, c.target);
        EXPECT_NEAR(gain, c.gain, 1e-5f) << c.what;
        if (!c.target) {
            // The comparison above allows a small error; with levelling off the gain must be
            // exactly 1, so that the samples are left untouched.
            EXPECT_EQ(gain, 1.0f) << c.what << ": exactly the song's own level";
        }
        if (gain > 1.0f) {
            EXPECT_LE(gain * c.peak, 1.0) << c.what;
        }
    }
    // Leaving the target out must mean the default target, not levelling switched off.
    EXPECT_EQ(LoudnessGain(-22.0, 0.4), LoudnessGain(-22.0, 0.4, kDefaultLoudnessTargetLufs));
    // A peak whose reciprocal rounds up in single precision still ends at or under full scale.
    for (double peak : {0.7, 0.3, 0.9999999, 0.123456789})
        EXPECT_LE(LoudnessGain(-60.0, peak) * peak, 1.0) << peak;
}

// With no driver able to reach a sound device, sounds still play: silently, at the real rate, so the
// song's position (and with it the play) moves as if heard.
TEST(SilentOutput, WithoutASoundDeviceSoundsPlayOnAtTheRealRate)
{
    // Four seconds are far longer than the 600 ms waited below, so the sound should still be
    // playing when it is checked.
    fixtures::TempFolder folder;
    const auto song = folder / "four-seconds.wav";
    fixtures::writeWav(song, fixtures::tone(4 * kDeviceRate, 2, kDeviceRate, 440.0, 0.3));
    ASSERT_EQ(SDL_Init(0), 0);
    // The override priority makes this hint win over a driver chosen in the environment, so the
    // test takes the path without a device on machines that do have one.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "no-such-driver", SDL_HINT_OVERRIDE);
    RunOptions windowed;
    windowed.headless = false;
    testing::internal::CaptureStderr();
    const bool started = internal::audioInit(windowed);
    const std::string said = testing::internal::GetCapturedStderr();
    // Reset before the assertion, so the hint does not stay behind for other tests if starting
    // failed.
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    ASSERT_TRUE(started);
    EXPECT_NE(said.find("no sound device"), std::string::npos) << said;
    // One line break means one message: the missing device is reported once and not again for each
    // attempt.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

    const int sound = LoadSoundMem(song.string());
    ASSERT_NE(sound, -1);
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_EQ(PlaySoundMem(sound, DX_PLAYTYPE_BACK, true), 0);
    SDL_Delay(600);
    const long long position = GetCurrentPositionSoundMem(sound);
    // The clock starts before the play and is read after the position, so the elapsed time covers
    // at least what was played. That keeps the upper bound below from failing through a pause
    // between the calls.
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    // Never ahead of the clock by more than the device's buffers; behind it only as far as a loaded machine
    // can starve the audio thread.
    EXPECT_LE(position, static_cast<long long>(elapsed * kDeviceRate) + 4096);
    EXPECT_GE(position, static_cast<long long>(elapsed * kDeviceRate / 4));
    EXPECT_EQ(CheckSoundMem(sound), 1);
    // The audio was started by hand and not through a session, so it is ended by hand too, before
    // SDL itself is shut down.
    internal::audioShutdown();
    SDL_Quit();
}

} // namespace
