#include <gtest/gtest.h>

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioBuffer.h"
#include "platform/audio/AudioMonitor.h"
#include "platform/audio/AudioStream.h"
#include "platform/audio/Sound.h"
#include "platform/frame/Frame.h"
#include "platform/system/Runtime.h"
#include "platform/system/Utf8Path.h"
#include "support/AudioFixtures.h"
#include "support/HeadlessSession.h"
#include "support/OggPages.h"

using namespace platform;
using testsupport::HeadlessSession;

namespace
{

// FFT length in samples. Bin k stands for k * rate / 4096 Hz, so a tone generated at that
// frequency falls on the centre of its bin instead of between two.
constexpr int kWindow = 4096;

class AudioFormats : public ::testing::Test
{
  protected:
    // A fatal assertion here makes GoogleTest skip the test body, so no test runs on a session
    // that failed to start.
    void SetUp() override { ASSERT_TRUE(session.started()); }

    // Takes both sides of the latest mix together, so the louder one decides the result; an empty
    // mix gives 0.
    static float peak()
    {
        float largest = 0.0f;
        for (float sample : LastMixedSamples())
            largest = std::max(largest, std::abs(sample));
        return largest;
    }

    // Declared before the session and therefore destroyed after it, so the folder object outlives
    // whatever the session still holds open.
    fixtures::TempFolder folder;
    HeadlessSession session;
};

struct FormatCase {
    const char* what;
    const char* file;
    // libsndfile's container flag combined with its encoding flag, handed to the writer as it is.
    int format;
    int rate;
    int channels;
    // The name the probe must report. It leaves out the encoding: 16-bit, 24-bit, 32-bit and float
    // files are all "WAV".
    const char* name;
    // Lossless formats give back every sample; the lossy ones come close.
    bool lossless;
};

// The source's samples as stereo (mono duplicated).
std::vector<std::int16_t> asStereo(const fixtures::Pcm& pcm)
{
    if (pcm.channels == 2)
        return pcm.samples;
    // Each sample becomes a left and right pair: 5, -3 turns into 5, 5, -3, -3.
    std::vector<std::int16_t> stereo;
    for (std::int16_t sample : pcm.samples)
        stereo.insert(stereo.end(), {sample, sample});
    return stereo;
}

// Root-mean-square difference over the source's level.
double relativeError(std::span<const std::int16_t> decoded, std::span<const std::int16_t> source)
{
    double difference = 0.0;
    double level = 0.0;
    // The loop runs over the source's length, so decoded must hold at least as many samples; the
    // caller checks the frame count first.
    for (std::size_t i = 0; i < source.size(); ++i) {
        difference += std::pow(double(decoded[i]) - source[i], 2);
        level += std::pow(double(source[i]), 2);
    }
    // Both sums cover the same number of samples, so the count cancels out. The source must not be
    // silent, since its level is the divisor. A result of 0.04 means an error of 4 % of the
    // signal's level.
    return std::sqrt(difference / level);
}

TEST_F(AudioFormats, EveryFormatDecodesPlaysAuditionsAndDrivesTheSpectrum)
{
    const FormatCase cases[] = {
        {"16-bit WAV", "song.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2, "WAV", true},
        {"24-bit WAV", "song.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, 2, "WAV", true},
        {"32-bit WAV, mono", "song.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_32, 44100, 1, "WAV", true},
        {"float WAV", "song.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 22050, 2, "WAV", true},
        {"FLAC", "song.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 44100, 2, "FLAC", true},
        {"24-bit FLAC, mono, 96 kHz", "song.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 96000, 1, "FLAC", true},
        {"FLAC at 192 kHz", "song.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 192000, 2, "FLAC", true},
        {"Ogg Vorbis", "song.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2, "Ogg Vorbis", false},
        {"Ogg Vorbis, mono, 22.05 kHz", "song.oga", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 22050, 1, "Ogg Vorbis",
         false},
        {"Opus", "song.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, 2, "Opus", false},
        {"Opus, mono", "song.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 48000, 1, "Opus", false},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A second and two game frames; the left tone on bin 40 of a 4096-sample window, the right on bin
        // 100.
        const int frames = c.rate + c.rate / 30;
        const std::vector<double> frequencies{40.0 * c.rate / kWindow, 100.0 * c.rate / kWindow};
        const std::vector<double> amplitudes{0.5, 0.3};
        const fixtures::Pcm source = c.channels == 2
                                         ? fixtures::tones(frames, c.rate, frequencies, amplitudes)
                                         : fixtures::tone(frames, 1, c.rate, frequencies[0], amplitudes[0]);
        const std::string path = (folder / c.file).string();
        fixtures::writeSoundFile(path, source, c.format);

        const AudioFileInfo info = probeAudioFile(path);
        EXPECT_TRUE(info.readable) << info.reason;
        EXPECT_EQ(info.format, c.name);
        EXPECT_EQ(info.sampleRate, c.rate);
        EXPECT_EQ(info.channels, c.channels);
        EXPECT_EQ(info.frames, frames);

        const auto decoded = decodeAudioFile(path);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->sampleRate, c.rate);
        EXPECT_EQ(decoded->damage, AudioDamage::none);
        ASSERT_EQ(decoded->frames(), frames);
        const std::vector<std::int16_t> expected = asStereo(source);
        if (c.lossless) {
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), decoded->samples.begin()));
        } else {
            EXPECT_LT(relativeError(decoded->samples, expected), 0.04);
        }

        const int soft = LoadSoftSound(path);
        ASSERT_NE(soft, -1);
        std::vector<float> left(kWindow / 2);
        std::vector<float> right(kWindow / 2);
        GetFFTVibrationSoftSound(soft, 0, 4000, kWindow, left.data(), kWindow / 2);
        GetFFTVibrationSoftSound(soft, 1, 4000, kWindow, right.data(), kWindow / 2);
        EXPECT_NEAR(left[40], 0.5, 0.02);
        EXPECT_NEAR(right[c.channels == 2 ? 100 : 40], c.channels == 2 ? 0.3 : 0.5, 0.02);
        DeleteSoftSound(soft);

        // A sound counts positions in the file's samples: one second of frames is the file's rate.
        const int sound = LoadSoundMem(path, 1);
        ASSERT_NE(sound, -1);
        PlaySoundMem(sound, DX_PLAYTYPE_BACK, true);
        HeadlessSession::advance(60);
        EXPECT_EQ(GetCurrentPositionSoundMem(sound), c.rate);
        StopSoundMem(sound);
        DeleteSoundMem(sound);
        HeadlessSession::advance(1);

        // The audition streams the song at its own rate: over after 62 frames, not before or long after.
        ASSERT_EQ(PlayMusic(path, DX_PLAYTYPE_BACK), 0);
        HeadlessSession::advance(30);
        EXPECT_NEAR(peak(), 0.5f, 0.05f);
        HeadlessSession::advance(31);
        EXPECT_EQ(CheckMusic(), 1);
        HeadlessSession::advance(2);
        EXPECT_EQ(CheckMusic(), 0);
    }
}

// A file cut off partway, in each format: the samples before the cut decode, and the decode says the file
// stops before the end it announces, and how.
TEST_F(AudioFormats, ACutFileDecodesUpToTheCutAndSaysSo)
{
    struct Case {
        const char* what;
        const char* file;
        // 0: MP3 through LAME, with its info tag.
        int format;
        // None where either is right.
        std::optional<AudioDamage> damage;
    };
    const Case cases[] = {
        // libsndfile's FLAC decoder ends cleanly before the frame the cut goes through, or loses sync in it.
        {"FLAC", "cut.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, std::nullopt},
        {"MP3", "cut.mp3", 0, AudioDamage::cutShort},
        {"Ogg Vorbis", "cut.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, AudioDamage::cutShort},
        {"Opus", "cut.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, AudioDamage::cutShort},
        {"WAV", "cut.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, AudioDamage::cutShort},
    };
    const fixtures::Pcm song = fixtures::chords(4, 48000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path path = folder / c.file;
        if (c.format == 0)
            fixtures::writeMp3(path, song);
        else
            fixtures::writeSoundFile(path, song, c.format);
        fixtures::cutShort(path, 0.6);
        const auto decoded = decodeAudioFile(path.string());
        ASSERT_TRUE(decoded);
        EXPECT_NE(decoded->damage, AudioDamage::none);
        if (c.damage) {
            EXPECT_EQ(decoded->damage, *c.damage);
        }
        EXPECT_GT(decoded->frames(), song.frames() / 3);
        EXPECT_LT(decoded->frames(), song.frames() * 7 / 10);
    }
}

// A WAV header claiming more data than the file holds: the samples there are, and a cut; a data size of
// 0xFFFFFFFF, which a recorder streaming its output writes for a length it did not know, claims nothing.
TEST_F(AudioFormats, AWavDataChunkRunningPastTheFileIsACutUnlessItsSizeIsUnknown)
{
    const fixtures::Pcm song = fixtures::tone(22050, 2, 22050, 440.0, 0.3);
    for (const auto& [size, damage] :
         {std::pair{0x00100000u, AudioDamage::cutShort}, std::pair{0xFFFFFFFFu, AudioDamage::none}}) {
        SCOPED_TRACE(size);
        const std::filesystem::path path = folder / "claims.wav";
        fixtures::writeWav(path, song);
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        // The data chunk's size, after "RIFF", its size, "WAVE" and a 16-byte format chunk.
        file.seekp(40);
        const char bytes[4] = {static_cast<char>(size & 0xFF), static_cast<char>(size >> 8 & 0xFF),
                               static_cast<char>(size >> 16 & 0xFF), static_cast<char>(size >> 24)};
        file.write(bytes, sizeof bytes);
        file.close();
        const auto decoded = decodeAudioFile(path.string());
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->damage, damage);
        EXPECT_EQ(decoded->frames(), song.frames());
    }
}

// Files of 8 channels with a tone on one channel: where it lands in the stereo mix.
TEST_F(AudioFormats, MoreThanTwoChannelsMixDownByPosition)
{
    struct Case {
        const char* what;
        const char* file;
        int format;
        int channel;
        bool left;
        bool right;
    };
    // WAV without a channel mask and FLAC order channels L R C LFE BL BR SL SR; Ogg Vorbis and Opus L C R SL
    // SR BL BR LFE.
    const Case cases[] = {
        {"WAV front left", "eight.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0, true, false},
        {"WAV centre", "eight.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, true, true},
        {"WAV low frequencies", "eight.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, false, false},
        {"WAV side right", "eight.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 7, false, true},
        {"FLAC rear left", "eight.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 4, true, false},
        {"FLAC centre", "eight.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 2, true, true},
        {"Ogg Vorbis centre", "eight.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 1, true, true},
        {"Ogg Vorbis front right", "eight.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 2, false, true},
        {"Ogg Vorbis low frequencies", "eight.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 7, false, false},
        {"Opus centre", "eight.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 1, true, true},
        {"Opus rear right", "eight.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 6, false, true},
        {"Opus low frequencies", "eight.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS, 7, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opus takes no 44.1 kHz.
        const int kRate = std::string_view(c.file).ends_with(".opus") ? 48000 : 44100;
        std::vector<double> amplitudes(8, 0.0);
        amplitudes[static_cast<std::size_t>(c.channel)] = 0.5;
        const std::string path = (folder / c.file).string();
        fixtures::writeSoundFile(
            path, fixtures::tones(kRate, kRate, std::vector<double>(8, 1000.0), amplitudes), c.format);
        EXPECT_EQ(probeAudioFile(path).channels, 8);
        const auto decoded = decodeAudioFile(path);
        ASSERT_TRUE(decoded);
        ASSERT_EQ(decoded->frames(), kRate);
        double level[2] = {0.0, 0.0};
        for (std::size_t i = 0; i < decoded->samples.size(); ++i)
            level[i % 2] = std::max(level[i % 2], std::abs(decoded->samples[i] / 32768.0));
        // Heard sides carry the tone at a fair share of its level; the others only codec noise.
        EXPECT_EQ(level[0] > 0.05, c.left) << "left peak " << level[0];
        EXPECT_EQ(level[1] > 0.05, c.right) << "right peak " << level[1];
        EXPECT_TRUE(level[0] > 0.05 || level[0] < 0.005) << "left peak " << level[0];
        EXPECT_TRUE(level[1] > 0.05 || level[1] < 0.005) << "right peak " << level[1];
        if (c.left && c.right) {
            EXPECT_NEAR(level[0], level[1], 0.01);
        }
    }

    // The same sound on every channel keeps its level: the mix is an average, not a sum.
    constexpr int kRate = 44100;
    const std::string path = (folder / "everywhere.flac").string();
    fixtures::writeSoundFile(path, fixtures::tone(kRate, 8, kRate, 1000.0, 0.9),
                             SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    const auto decoded = decodeAudioFile(path);
    ASSERT_TRUE(decoded);
    const auto [low, high] = std::minmax_element(decoded->samples.begin(), decoded->samples.end());
    EXPECT_NEAR(*high, 0.9 * 32768, 2);
    EXPECT_NEAR(*low, -0.9 * 32768, 2);
}

// Wider samples round to the nearest 16-bit value, and anything beyond full scale clips instead of wrapping.
TEST_F(AudioFormats, SamplesRoundToSixteenBitsAndClipAtFullScale)
{
    const std::string floats = (folder / "loud.wav").string();
    const float inf = std::numeric_limits<float>::infinity();
    // Written as mono but decoded to stereo, so sample i comes back at positions 2i and 2i + 1.
    fixtures::writeSoundFile(floats,
                             std::vector<float>{1.5f, -1.5f, 1.0f, -1.0f, 0.99999f, 3e9f, -inf, 0.25f}, 1,
                             44100, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    const auto clipped = decodeAudioFile(floats);
    ASSERT_TRUE(clipped);
    // 0.99999 * 32768 is 32767.67, which rounds to 32768 and has to clip to 32767. The 3e9 and
    // infinite samples do not fit a 32-bit integer either, so they must be limited before any
    // conversion to one.
    const std::vector<std::int16_t> expectedClipped{32767, -32768, 32767, -32768, 32767, 32767, -32768, 8192};
    for (std::size_t i = 0; i < expectedClipped.size(); ++i) {
        EXPECT_EQ(clipped->samples[i * 2], expectedClipped[i]) << "sample " << i;
        EXPECT_EQ(clipped->samples[i * 2 + 1], expectedClipped[i]) << "sample " << i;
    }

    // 24-bit samples (shown as multiples of 256 on the 32-bit scale): the top value rounds up to full scale
    // and stays there.
    const std::string wide = (folder / "wide.flac").string();
    // One 16-bit step is 256 here, and the small values sit just beside a half step: 129 / 256 is
    // 0.504 and rounds to 1, while 127 / 256 is 0.496 and rounds to 0. Likewise 25730 / 256 is
    // 100.51 and gives 101, with the negative values mirrored.
    const std::vector<std::int32_t> samples{8388607,         -8388608,          129, 127, -129,
                                            100 * 256 + 130, -(100 * 256 + 130)};
    std::vector<std::int32_t> scaled(samples.size());
    // The extremes still fit 32 bits after scaling: 2147483392 and -2147483648.
    std::transform(samples.begin(), samples.end(), scaled.begin(), [](std::int32_t s) { return s * 256; });
    for (int format : {SF_FORMAT_FLAC | SF_FORMAT_PCM_24, SF_FORMAT_WAV | SF_FORMAT_PCM_24}) {
        fixtures::writeSoundFile(wide, scaled, 1, 44100, format);
        const auto rounded = decodeAudioFile(wide);
        ASSERT_TRUE(rounded);
        const std::vector<std::int16_t> expectedRounded{32767, -32768, 1, 0, -1, 101, -101};
        for (std::size_t i = 0; i < expectedRounded.size(); ++i)
            EXPECT_EQ(rounded->samples[i * 2], expectedRounded[i]) << "sample " << i;
    }
}

// The file's first bytes choose the decoder, whatever its name says.
TEST_F(AudioFormats, TheHeaderChoosesTheDecoderNotTheName)
{
    const fixtures::Pcm pcm = fixtures::tone(44100, 2, 44100, 440.0, 0.3);
    struct Case {
        const char* file;
        int format;
        const char* name;
    };
    for (const Case& c : {Case{"flac.mp3", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, "FLAC"},
                          Case{"vorbis.wav", SF_FORMAT_OGG | SF_FORMAT_VORBIS, "Ogg Vorbis"},
                          Case{"wave.flac", SF_FORMAT_WAV | SF_FORMAT_PCM_16, "WAV"}}) {
        SCOPED_TRACE(c.file);
        const std::string path = (folder / c.file).string();
        fixtures::writeSoundFile(path, pcm, c.format);
        EXPECT_EQ(probeAudioFile(path).format, c.name);
        // A correct name from the probe does not prove that loading picks the same decoder, so the
        // file is opened as well.
        EXPECT_NE(LoadSoftSound(path), -1);
    }
    const std::string mp3 = (folder / "mp3.flac").string();
    fixtures::writeMp3(mp3, pcm);
    const AudioFileInfo info = probeAudioFile(mp3);
    EXPECT_EQ(info.format, "MP3");
    // MP3 codes blocks of 1152 samples and 44100 is not a multiple of that, so the count must be
    // the source's own length, without the encoder's padding.
    EXPECT_EQ(info.frames, 44100);
    EXPECT_EQ(PlayMusic(mp3, DX_PLAYTYPE_BACK), 0);
    StopMusic();

    // A FLAC stream behind an ID3 tag, as some taggers write it.
    const std::string tagged = (folder / "tagged.flac").string();
    fixtures::writeSoundFile(tagged, pcm, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    // The file is read completely and closed first, because the tagged version is written to the
    // same path.
    std::ifstream in(tagged, std::ios::binary);
    const std::string flac((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // The explicit length of 10 keeps the zero bytes of the tag header. ID3 sizes use seven bits
    // per byte, so the last four bytes, 0 0 1 0, mean 128, which matches the padding placed before
    // the FLAC data.
    fixtures::writeBytes(tagged,
                         std::string("ID3\x04\x00\x00\x00\x00\x01\x00", 10) + std::string(128, '\0') + flac);
    EXPECT_EQ(probeAudioFile(tagged).format, "FLAC");
}

// A song being read (analysed on the worker, auditioned, streamed while it plays) may be renamed and then
// removed by the player meanwhile, as any file may on Linux: the stream reads on to its end.
TEST_F(AudioFormats, ASongBeingReadCanBeRenamedAndRemoved)
{
    const fixtures::Pcm pcm = fixtures::tone(48000, 2, 48000, 440.0, 0.3);
    for (const std::string name : {"song.mp3", "song.flac", "song.opus"}) {
        SCOPED_TRACE(name);
        const std::filesystem::path path = folder / name;
        if (name.ends_with(".mp3"))
            fixtures::writeMp3(path, pcm);
        else
            fixtures::writeSoundFile(path, pcm,
                                     name.ends_with(".flac") ? SF_FORMAT_FLAC | SF_FORMAT_PCM_16
                                                             : SF_FORMAT_OGG | SF_FORMAT_OPUS);
        const auto stream = openAudioStream(Utf8FromPath(path));
        ASSERT_NE(stream, nullptr);
        std::vector<std::int16_t> samples(2 * 1000);
        int frames = stream->read(samples.data(), 1000);
        const std::filesystem::path renamed = folder / ("renamed " + name);
        std::filesystem::rename(path, renamed);
        std::filesystem::remove(renamed);
        for (int read = 0; (read = stream->read(samples.data(), 1000)) > 0;)
            frames += read;
        EXPECT_EQ(frames, 48000);
    }
}

// Opus files as libopusfile reads them, like the reference decoders: streams joined end to end play one
// after the other, each with its own channels; a stream cut from a live one (its granule positions starting
// far above zero) drops its pre-skip all the same; a page lost in the middle is bad data, with the samples
// after it still there.
TEST_F(AudioFormats, OpusChainsLateStartsAndLostPagesDecodeAsTheReferenceDecodersDo)
{
    const std::filesystem::path first = folder / "first.opus";
    const std::filesystem::path second = folder / "second.opus";
    fixtures::writeSoundFile(first, fixtures::chords(1, 48000), SF_FORMAT_OGG | SF_FORMAT_OPUS);
    fixtures::writeSoundFile(second, fixtures::tone(36000, 1, 48000, 440.0, 0.5),
                             SF_FORMAT_OGG | SF_FORMAT_OPUS);
    const auto alone = decodeAudioFile(first.string());
    const auto secondAlone = decodeAudioFile(second.string());
    ASSERT_TRUE(alone && secondAlone);
    ASSERT_EQ(alone->frames(), 48000);
    ASSERT_EQ(secondAlone->frames(), 36000);

    struct Case {
        const char* what;
        std::string bytes;
        decltype(AudioBuffer::samples) samples;
    };
    auto joined = alone->samples;
    joined.insert(joined.end(), secondAlone->samples.begin(), secondAlone->samples.end());
    // Each stream of a chain has its own serial number.
    const std::string secondRenumbered = fixtures::editOggPages(
        fixtures::readBytes(second), [](fixtures::OggPageHeader& page) { page.serial ^= 0x5A5A5A5Au; });
    // An hour in; the header pages stay at zero.
    const std::string late =
        fixtures::editOggPages(fixtures::readBytes(first), [](fixtures::OggPageHeader& page) {
            if (page.granule > 0)
                page.granule += std::int64_t{3600} * 48000;
        });
    const Case cases[] = {
        {"a chain", fixtures::readBytes(first) + secondRenumbered, joined},
        {"a late start", late, alone->samples},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path path = folder / "song.opus";
        fixtures::writeBytes(path, c.bytes);
        const AudioFileInfo info = probeAudioFile(path.string());
        EXPECT_EQ(info.format, "Opus");
        EXPECT_EQ(info.frames, static_cast<std::int64_t>(c.samples.size() / 2));
        const auto decoded = decodeAudioFile(path.string());
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->damage, AudioDamage::none);
        EXPECT_EQ(decoded->samples, c.samples);
    }

    // A page in the middle of four seconds whose checksum no longer matches: the container drops it, and
    // the decode goes on past it.
    const std::filesystem::path path = folder / "lost page.opus";
    const fixtures::Pcm longer = fixtures::chords(4, 48000);
    fixtures::writeSoundFile(path, longer, SF_FORMAT_OGG | SF_FORMAT_OPUS);
    std::string lost = fixtures::readBytes(path);
    const std::size_t middle = lost.find("OggS", lost.size() / 2);
    ASSERT_NE(middle, std::string::npos);
    lost.at(middle + 40) = static_cast<char>(~lost.at(middle + 40));
    fixtures::writeBytes(path, lost);
    const auto decoded = decodeAudioFile(path.string());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->damage, AudioDamage::badData);
    EXPECT_GT(decoded->frames(), longer.frames() * 5 / 8);
    EXPECT_LT(decoded->frames(), longer.frames());
}

// The probe's reasons, for files that cannot be read.
TEST_F(AudioFormats, TheProbeSaysWhyAFileCannotBeRead)
{
    fixtures::writeBytes(folder / "empty.flac", "");
    // Begins with the genuine Ogg signature, so recognising the first four bytes must not be
    // enough to call a file readable.
    fixtures::writeBytes(folder / "text.ogg", "OggS is not enough");
    fixtures::writeBytes(folder / "noise.mp3", std::string(4096, 'x'));
    std::filesystem::create_directory(folder / "folder.flac");
    for (const char* name : {"empty.flac", "text.ogg", "noise.mp3", "missing.flac", "folder.flac"}) {
        SCOPED_TRACE(name);
        const AudioFileInfo info = probeAudioFile((folder / name).string());
        EXPECT_FALSE(info.readable);
        EXPECT_FALSE(info.reason.empty());
        EXPECT_TRUE(info.format.empty());
    }
    // These three reasons are fixed word for word; the other two files only need some reason.
    EXPECT_EQ(probeAudioFile((folder / "empty.flac").string()).reason, "empty file");
    EXPECT_EQ(probeAudioFile((folder / "missing.flac").string()).reason, "no such file");
    EXPECT_EQ(probeAudioFile((folder / "folder.flac").string()).reason, "not a plain file");
}

} // namespace
