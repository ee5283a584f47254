// --export-video: the lossless file holds, pixel for pixel and sample for sample, what the headless game
// draws and mixes for the same replay; the lossy files have both streams at the right rate and length, and
// look like the game; every way an export fails has its exit code and leaves no file behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include <spawn.h>
#include <sys/wait.h>

#include "platform/system/AtomicFile.h"
#include "platform/videofile/VideoFile.h"
#include "support/GameProcess.h"
#include "support/PngFixtures.h"
#include "video/VideoDecoder.h"

extern char** environ;

namespace
{

namespace fs = std::filesystem;
using testsupport::runGame;
using testsupport::TempFolder;

// The demo script's play cut at frame 420 of its run: 206 play frames, the boss's entrance, the first
// cut-in (from frame 330 of the watched replay) and the result panel (from frame 385).
constexpr int kReplayFrames = 420;
constexpr int kExportFrames = 420;
constexpr int kSamplesPerFrame = 800;

class VideoExport : public testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        folder = new TempFolder;
        replay = folder->path("short.fdr");
        const auto run = runGame({"--headless", "--frames", std::to_string(kReplayFrames), "--input",
                                  "replay/demo.input", "--record", replay});
        ASSERT_EQ(run.exitCode, 0) << run.output;
    }
    static void TearDownTestSuite()
    {
        delete folder;
        folder = nullptr;
    }

    // The screenshots of frames and the sound of the first `frames` frames of the replay watched headless.
    static testsupport::GameRun watch(const std::string& shots, const std::string& sound, int frames,
                                      const std::string& list)
    {
        return runGame({"--headless", "--replay", replay, "--frames", std::to_string(frames), "--screenshot",
                        list, "--screenshot-dir", shots, "--write-audio", sound});
    }
    static std::vector<std::uint32_t> screenshot(const std::string& shots, int frame)
    {
        char name[32];
        std::snprintf(name, sizeof name, "/frame_%06d.png", frame);
        auto png = testsupport::readPng(shots + name);
        for (std::uint32_t& pixel : png.pixels)
            pixel &= 0x00FFFFFFu;
        return png.pixels;
    }
    // Files left in the folder besides the video: an unfinished export's temporary among them.
    static std::vector<std::string> leftovers(const std::string& where)
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(where))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    static inline TempFolder* folder = nullptr;
    static inline std::string replay;
};

std::vector<std::int16_t> wavSamples(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    constexpr std::size_t kHeader = 44;
    std::vector<std::int16_t> samples(bytes.size() > kHeader ? (bytes.size() - kHeader) / 2 : 0);
    std::memcpy(samples.data(), bytes.data() + kHeader, samples.size() * 2);
    return samples;
}

double psnr(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    double squares = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (int shift = 0; shift < 24; shift += 8) {
            const double difference = static_cast<double>((a[i] >> shift) & 0xFF) - ((b[i] >> shift) & 0xFF);
            squares += difference * difference;
        }
    }
    const double mean = squares / (3.0 * static_cast<double>(a.size()));
    return mean == 0.0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mean);
}

TEST_F(VideoExport, LosslessFileHoldsEveryPictureAndSampleTheGameMakes)
{
    const std::string video = folder->path("play.mkv");
    const auto exported =
        runGame({"--export-video", replay, video, "--frames", std::to_string(kExportFrames)});
    ASSERT_EQ(exported.exitCode, 0) << exported.output;

    // Every other frame from the first drawn one: the loading, the entrance, the cut-in, the result.
    std::set<int> compared;
    std::string list;
    for (int frame = 1; frame < kExportFrames; frame += 2) {
        compared.insert(frame);
        list += (list.empty() ? "" : ",") + std::to_string(frame);
    }
    const std::string shots = folder->path("shots");
    const std::string sound = folder->path("play.wav");
    const auto watched = watch(shots, sound, kExportFrames, list);
    ASSERT_EQ(watched.exitCode, 0) << watched.output;

    const auto decoded = testsupport::decodeVideo(video, compared);
    ASSERT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.videoCodec, "ffv1");
    EXPECT_EQ(decoded.soundCodec, "flac");
    EXPECT_EQ(decoded.frameCount, kExportFrames);
    ASSERT_EQ(decoded.frames.size(), compared.size());
    int at = 0;
    int differing = 0;
    for (int frame : compared) {
        const auto expected = screenshot(shots, frame);
        ASSERT_EQ(expected.size(), decoded.frames[at].size()) << "frame " << frame;
        if (expected != decoded.frames[at])
            ADD_FAILURE() << "frame " << frame << " differs from its screenshot (" << ++differing << ")";
        ++at;
    }

    // The sound: the WAV of the same run, sample for sample, and its first sample with the first picture.
    const auto mixed = wavSamples(sound);
    ASSERT_EQ(mixed.size(), static_cast<std::size_t>(kExportFrames) * kSamplesPerFrame * 2);
    EXPECT_TRUE(decoded.samples == mixed) << decoded.samples.size() << " samples against " << mixed.size();
    EXPECT_EQ(decoded.videoStart, 0.0);
    EXPECT_EQ(decoded.soundStart, 0.0);
}

struct LossyCase {
    const char* name;
    const char* videoCodec;
    const char* soundCodec;
};

class LossyExport : public VideoExport, public testing::WithParamInterface<LossyCase>
{
};

TEST_P(LossyExport, HasBothStreamsAtSixtyFramesASecondAndLooksLikeTheGame)
{
    constexpr int kFrames = 240;
    constexpr int kMiddle = kFrames / 2;
    const std::string video = folder->path(GetParam().name);
    const auto exported = runGame({"--export-video", replay, video, "--frames", std::to_string(kFrames)});
    ASSERT_EQ(exported.exitCode, 0) << exported.output;
    const std::string shots = folder->path(std::string(GetParam().name) + "-shots");
    ASSERT_EQ(watch(shots, folder->path("lossy.wav"), kFrames, std::to_string(kMiddle)).exitCode, 0);

    const auto decoded = testsupport::decodeVideo(video, {kMiddle});
    ASSERT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.videoCodec, GetParam().videoCodec);
    EXPECT_EQ(decoded.soundCodec, GetParam().soundCodec);
    EXPECT_EQ(decoded.width, 1280);
    EXPECT_EQ(decoded.height, 960);
    EXPECT_DOUBLE_EQ(decoded.frameRate, 60.0);
    EXPECT_NEAR(decoded.frameCount, kFrames, 1);
    EXPECT_NEAR(static_cast<double>(decoded.soundFrames), kFrames * kSamplesPerFrame, kSamplesPerFrame);
    ASSERT_EQ(decoded.frames.size(), 1u);
    EXPECT_GT(psnr(decoded.frames[0], screenshot(shots, kMiddle)), 35.0);
}

INSTANTIATE_TEST_SUITE_P(Formats, LossyExport,
                         testing::Values(LossyCase{"play.webm", "vp9", "opus"},
                                         LossyCase{"play.mp4", "h264", "aac"}),
                         [](const auto& info) { return std::string(info.param.videoCodec); });

TEST_F(VideoExport, SmallerSizeIsScaledFromTheWholePicture)
{
    const std::string video = folder->path("small.webm");
    const auto exported = runGame({"--export-video", replay, video, "--frames", "30", "--video-size",
                                   "640x480", "--video-quality", "fast"});
    ASSERT_EQ(exported.exitCode, 0) << exported.output;
    const auto decoded = testsupport::decodeVideo(video, {});
    EXPECT_EQ(decoded.width, 640);
    EXPECT_EQ(decoded.height, 480);
    EXPECT_NEAR(decoded.frameCount, 30, 1);
}

// Each refusal: its exit code, a line naming what is wrong, and nothing written.
TEST_F(VideoExport, RefusalsHaveTheirExitCodesAndWriteNothing)
{
    TempFolder out;
    const std::string truncated = out.path("truncated.fdr");
    {
        std::ifstream whole(replay, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
        std::ofstream(truncated, std::ios::binary).write(bytes.data(), 100);
    }
    const std::string noSong = out.path("nosong");
    fs::create_directories(noSong + "/PlayList");
    struct Case {
        std::vector<std::string> arguments;
        std::string folder;
        int exitCode;
        const char* said;
    };
    const Case cases[] = {
        {{"--export-video", replay, out.path("missing/play.webm")}, {}, 4, "cannot write the video"},
        {{"--export-video", truncated, out.path("play.webm")}, {}, 3, "not a valid replay"},
        {{"--export-video", replay, out.path("play.webm")}, noSong, 2, "not in the song library"},
        {{"--export-video", replay, out.path("play.avi")}, {}, 2, ".webm, .mp4 or .mkv"},
        {{"--video-size", "800x600", "--export-video", replay, out.path("play.mkv")}, {}, 2, "--video-size"},
    };
    for (const Case& refused : cases) {
        const auto run = runGame(refused.arguments, refused.folder);
        EXPECT_EQ(run.exitCode, refused.exitCode) << run.output;
        EXPECT_NE(run.output.find(refused.said), std::string::npos) << run.output;
    }
    EXPECT_EQ(leftovers(out.path("")), (std::vector<std::string>{"nosong", "truncated.fdr"}))
        << "a refused export left a file";
}

// SIGINT or SIGTERM in the middle: exit 130, neither the video nor its temporary left.
// A whole five-minute song's frames, given straight to the file: the sound's last second is the last second
// given and ends with the last picture, so the two streams do not drift apart over a song. Each sample
// tells its own place (the left channel counts up, the right one counts the left one's wraps); the
// pictures are counted, not decoded.
TEST(VideoFileLength, FiveMinutesOfSoundEndWithTheirLastPicture)
{
    constexpr int kFrames = 5 * 60 * platform::VideoFile::kFrameRate;
    const auto sampleAt = [](std::int64_t t, int channel) {
        return static_cast<std::int16_t>(channel == 0 ? (t & 0xffff) - 0x8000 : (t >> 16) - 0x8000);
    };
    const TempFolder folder;
    const std::string path = folder.path("five-minutes.mkv");
    platform::VideoFile file;
    std::string error;
    ASSERT_TRUE(file.open(path, {640, 480, platform::VideoQuality::standard}, &error)) << error;
    std::vector<std::int16_t> samples(2 * kSamplesPerFrame);
    for (int frame = 0; frame < kFrames; ++frame) {
        auto& picture = file.nextPicture();
        std::fill(picture.begin(), picture.end(), 0xff000000u | static_cast<std::uint32_t>(frame % 256));
        for (int i = 0; i < kSamplesPerFrame; ++i) {
            const std::int64_t t = static_cast<std::int64_t>(frame) * kSamplesPerFrame + i;
            samples[static_cast<std::size_t>(2 * i)] = sampleAt(t, 0);
            samples[static_cast<std::size_t>(2 * i + 1)] = sampleAt(t, 1);
        }
        ASSERT_TRUE(file.addFrame(samples));
    }
    ASSERT_TRUE(file.finish(&error)) << error;

    const auto video = testsupport::decodeVideo(path, {}, false);
    ASSERT_TRUE(video.error.empty()) << video.error;
    EXPECT_EQ(video.frameCount, kFrames);
    EXPECT_EQ(video.videoStart, 0.0);
    EXPECT_EQ(video.soundStart, 0.0);
    const std::int64_t total = static_cast<std::int64_t>(kFrames) * kSamplesPerFrame;
    ASSERT_EQ(video.soundFrames, total);
    ASSERT_EQ(static_cast<std::int64_t>(video.samples.size()), 2 * total);
    std::int64_t differing = 0;
    for (std::int64_t t = total - platform::VideoFile::kSampleRate; t < total; ++t) {
        for (int channel = 0; channel < 2; ++channel)
            differing +=
                video.samples[static_cast<std::size_t>(2 * t + channel)] == sampleAt(t, channel) ? 0 : 1;
    }
    EXPECT_EQ(differing, 0) << "of the last second's samples";
}

TEST_F(VideoExport, InterruptedExportRemovesItsFile)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        TempFolder out;
        const std::string video = out.path("play.mkv");
        const std::string game = fs::absolute("ferionda").string();
        std::vector<std::string> words = {game, "--export-video", replay, video};
        std::vector<char*> argv;
        for (std::string& word : words)
            argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_t child = 0;
        ASSERT_EQ(posix_spawn(&child, game.c_str(), nullptr, nullptr, argv.data(), environ), 0);
        // Under way once its temporary has frames in it.
        bool writing = false;
        for (int wait = 0; wait < 600 && !writing; ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            for (const auto& entry : fs::directory_iterator(out.path("")))
                writing =
                    writing || (platform::IsAtomicFileTemporary(entry.path().filename().string(), ".mkv") &&
                                fs::file_size(entry.path()) > 10'000'000);
        }
        EXPECT_TRUE(writing) << "the export never got under way";
        kill(child, signal);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << signal;
        EXPECT_EQ(WEXITSTATUS(status), 130);
        EXPECT_TRUE(leftovers(out.path("")).empty()) << "signal " << signal << " left a file";
    }
}

} // namespace
