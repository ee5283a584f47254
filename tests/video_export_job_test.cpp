// The export of a finished play's video beside the game: the job's arguments, its one-at-a-time rule and
// what it shows, with a stand-in for the program; the child process seam on Linux; and one real export by
// the game program in the game folder.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/ChildProcess.h"
#include "platform/system/Utf8Path.h"
#include "sharing/VideoExportJob.h"
#include "support/AudioFixtures.h"
#include "support/Environment.h"
#include "support/GameProcess.h"

namespace
{

namespace fs = std::filesystem;

// A program that ends when the test says so.
class StandInChild : public platform::ChildProcess
{
  public:
    explicit StandInChild(std::shared_ptr<std::optional<int>> exitCode) : exitCode_(std::move(exitCode)) {}
    std::optional<int> poll() override { return *exitCode_; }

  private:
    std::shared_ptr<std::optional<int>> exitCode_;
};

// A job whose program is a stand-in: what it was started with, and its exit code set by the test. The videos
// folder is a temporary one.
class VideoExportJobTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        if (!VideoExportJob::available())
            GTEST_SKIP() << "this build has no video export";
        const char* old = std::getenv("XDG_VIDEOS_DIR");
        savedVideos = old ? std::optional<std::string>(old) : std::nullopt;
        testsupport::setEnvironment("XDG_VIDEOS_DIR", platform::Utf8FromPath(videos.path() / "Videos"));
    }
    void TearDown() override { testsupport::setEnvironment("XDG_VIDEOS_DIR", savedVideos); }

    fixtures::TempFolder videos;
    std::optional<std::string> savedVideos;
    std::vector<std::vector<std::string>> started;
    std::shared_ptr<std::optional<int>> exitCode = std::make_shared<std::optional<int>>();
    bool refuse = false;
    VideoExportJob job{"/opt/ferionda/ferionda",
                       [this](const std::vector<std::string>& argv, const std::string&,
                              std::string* error) -> std::unique_ptr<platform::ChildProcess> {
                           started.push_back(argv);
                           if (refuse) {
                               *error = "refused";
                               return nullptr;
                           }
                           return std::make_unique<StandInChild>(exitCode);
                       }};
};

TEST_F(VideoExportJobTest, ExportsTheReplayIntoTheVideosFolderOneAtATimeAndShowsTheSavedFileForAWhile)
{
    const std::string replay = "/data/replays/20240501-120000 ブラス.fdr";
    const fs::path folder = videos.path() / "Videos" / "ferionda";
    const std::string video =
        platform::Utf8FromPath(folder / platform::PathFromUtf8("20240501-120000 ブラス.webm"));
    ASSERT_EQ(job.start(replay), VideoExportJob::Start::started);
    EXPECT_TRUE(fs::is_directory(folder)) << "the folder is made when needed";
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0],
              (std::vector<std::string>{"/opt/ferionda/ferionda", "--export-video", replay, video}));
    EXPECT_EQ(job.output(), video);
    EXPECT_EQ(job.notice(VideoExportJob::Start::started),
              "動画の書き出しを始めました: 20240501-120000 ブラス.webm");

    job.update();
    EXPECT_EQ(job.statusLine(), "動画を書き出し中…");
    EXPECT_EQ(job.start(replay), VideoExportJob::Start::busy) << "one at a time, none queued";
    EXPECT_EQ(started.size(), 1u);

    *exitCode = 0;
    job.update();
    EXPECT_FALSE(job.running());
    for (int frame = 1; frame < VideoExportJob::kShownFrames; ++frame)
        job.update();
    EXPECT_EQ(job.statusLine(), "動画を保存しました: 20240501-120000 ブラス.webm");
    job.update();
    EXPECT_EQ(job.statusLine(), "") << "shown for kShownFrames frames";

    exitCode->reset();
    EXPECT_EQ(job.start(replay), VideoExportJob::Start::started) << "the next export once one has ended";
    EXPECT_EQ(started.size(), 2u);
}

TEST_F(VideoExportJobTest, AFailedExportSaysWhyByItsExitCode)
{
    const std::pair<int, std::string> cases[] = {
        {2, "動画を書き出せませんでした（曲が見つかりません）"},
        {3, "動画を書き出せませんでした（リプレイが読めません）"},
        {4, "動画を書き出せませんでした（動画を書き込めません）"},
        {130, "動画を書き出せませんでした（終了コード 130）"},
    };
    for (const auto& [code, line] : cases) {
        exitCode->reset();
        ASSERT_EQ(job.start("/data/replays/a.fdr"), VideoExportJob::Start::started);
        *exitCode = code;
        job.update();
        EXPECT_EQ(job.statusLine(), line);
    }
}

TEST_F(VideoExportJobTest, NothingStartsWithoutASavedReplayOrWhenTheProgramCannotStart)
{
    EXPECT_EQ(job.start(""), VideoExportJob::Start::noReplay);
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(job.notice(VideoExportJob::Start::noReplay), "リプレイが保存されなかったので書き出せません");

    // A file where the videos folder should be.
    std::ofstream(videos.path() / "Videos") << "not a folder";
    testing::internal::CaptureStderr();
    EXPECT_EQ(job.start("/data/replays/a.fdr"), VideoExportJob::Start::failed);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot make"), std::string::npos);
    EXPECT_TRUE(started.empty()) << "no program started without its folder";

    fs::remove(videos.path() / "Videos");
    refuse = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(job.start("/data/replays/a.fdr"), VideoExportJob::Start::failed);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("refused"), std::string::npos);
    EXPECT_FALSE(job.running());
    EXPECT_EQ(job.statusLine(), "");
}

TEST(VideoExportJob, ABuildWithoutVideoExportOffersNone)
{
    if (VideoExportJob::available())
        GTEST_SKIP() << "this build has video export";
    VideoExportJob job("ferionda", [](const std::vector<std::string>&, const std::string&, std::string*) {
        ADD_FAILURE() << "nothing may start";
        return std::unique_ptr<platform::ChildProcess>();
    });
    EXPECT_EQ(job.start("a.fdr"), VideoExportJob::Start::unavailable);
}

#ifndef _WIN32
// Waits for the child's end, at most a minute.
std::optional<int> waitFor(platform::ChildProcess& child)
{
    for (int wait = 0; wait < 6000; ++wait) {
        if (const auto code = child.poll())
            return code;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return std::nullopt;
}

std::string contents(const fs::path& path)
{
    std::ifstream file(path);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The child runs at the lowest priority with its output in the log, its words passed as they are (no shell
// reads them), and its end is learnt without waiting: its exit code, a signal's, or 127 for a program that
// does not run.
TEST(ChildProcess, RunsAtIdlePriorityWithItsWordsAsTheyAreAndTellsHowItEnded)
{
    fixtures::TempFolder folder;
    const std::string log = platform::Utf8FromPath(folder / "child.log");
    struct Case {
        std::vector<std::string> argv;
        int exitCode;
        std::string logged;
    };
    const Case cases[] = {
        {{"/bin/sh", "-c", "nice; echo \"$0\" >&2; exit 3", "$HOME; a b"}, 3, "19\n$HOME; a b\n"},
        {{"/bin/sh", "-c", "kill -TERM $$"}, 128 + 15, ""},
        {{"/nonexistent/program"}, 127, ""},
    };
    for (const Case& c : cases) {
        fs::remove(folder / "child.log");
        std::string error;
        const auto child = platform::StartIdleProcess(c.argv, log, &error);
        ASSERT_NE(child, nullptr) << error;
        EXPECT_EQ(waitFor(*child), c.exitCode) << c.argv[0];
        EXPECT_EQ(child->poll(), c.exitCode) << "asked again";
        EXPECT_EQ(contents(folder / "child.log"), c.logged) << c.argv[0];
    }
    std::string error;
    EXPECT_EQ(platform::StartIdleProcess({}, log, &error), nullptr);
    EXPECT_FALSE(error.empty());
}

// The game program itself exports a replay recorded headless (its play reaches the result panel), cut short,
// into the videos folder, and the job says it was saved.
TEST(VideoExportJob, TheGameProgramExportsARealReplay)
{
    if (!VideoExportJob::available())
        GTEST_SKIP() << "this build has no video export";
    fixtures::TempFolder folder;
    const std::string replay = platform::Utf8FromPath(folder / "short play.fdr");
    const auto run = testsupport::runGame(
        {"--headless", "--frames", "420", "--input", "replay/demo.input", "--record", replay});
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const char* old = std::getenv("XDG_VIDEOS_DIR");
    const std::optional<std::string> saved = old ? std::optional<std::string>(old) : std::nullopt;
    testsupport::setEnvironment("XDG_VIDEOS_DIR", platform::Utf8FromPath(folder / "Videos"));
    // The game's own starter, with the export cut to its first frames so that the test stays short.
    VideoExportJob job(fs::absolute("ferionda").string(),
                       [](std::vector<std::string> argv, const std::string& logPath, std::string* error) {
                           argv.insert(argv.end(), {"--frames", "30", "--video-size", "640x480"});
                           return platform::StartIdleProcess(argv, logPath, error);
                       });
    ASSERT_EQ(job.start(replay), VideoExportJob::Start::started);
    for (int wait = 0; wait < 6000 && job.running(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        job.update();
    }
    testsupport::setEnvironment("XDG_VIDEOS_DIR", saved);
    EXPECT_EQ(job.statusLine(), "動画を保存しました: short play.webm");
    const fs::path video = folder / "Videos" / "ferionda" / "short play.webm";
    ASSERT_TRUE(fs::exists(video));
    EXPECT_GT(fs::file_size(video), 1000u);
}
#endif

} // namespace
