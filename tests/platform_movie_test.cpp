/*
 * Tests movie playback through graph handles, using a small generated movie whose frame number can
 * be read from the brightness of one pixel. The suite writes that movie and starts one headless
 * session, which the tests share, while each test loads its own graph and deletes it. Time moves
 * with the flips, so a test can note the clock when it starts the movie, work out which frame is
 * due and compare it with the one read back from the screen.
 */
#include "platform/frame/Frame.h"
#include "platform/movie/Movie.h"
#include "platform/system/Runtime.h"
#include "platform/system/System.h"
#include "platform/video/DrawRecord.h"
#include "platform/video/Graphics.h"
#include "support/HeadlessSession.h"
#include "support/OgvWriter.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

namespace
{

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kFramesPerSecond = 10;
// Eight flat frames of rising grey, 100 ms each: one pass lasts 800 ms.
const std::vector<unsigned char> kLevels{40, 60, 80, 100, 120, 140, 160, 180};
// This is 1000 / kFramesPerSecond, and kFrameCount is the length of kLevels; the time sums in the
// tests hold only while these agree.
constexpr int kFrameMs = 100;
constexpr int kFrameCount = 8;

// The grey that a flat frame of luma level shows on screen (limited-range video levels).
int shownGrey(unsigned char level)
{
    // Luma 16 is black and 235 is white, so 40 gives 24 * 255 / 219 = 27 and 60 gives 51, about 23
    // greys per step of 20.
    return (level - 16) * 255 / 219;
}

// Movies are drawn through graph handles with the headless virtual clock, which moves 1/60 s per ScreenFlip.
class PlatformMovieTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder_ = std::filesystem::temp_directory_path() / ("movie_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        ASSERT_TRUE(testsupport::writeGreyMovie(moviePath(), kWidth, kHeight, kFramesPerSecond, kLevels));
        platform::RunOptions options;
        // The tests clear, draw and read back frames that no screenshot looks at.
        options.drawAll = true;
        session.emplace(options);
        ASSERT_TRUE(session->started());
    }

    static void TearDownTestSuite()
    {
        // The session ends before the files its graphs were loaded from are removed.
        session.reset();
        std::filesystem::remove_all(folder_);
    }

    static std::string moviePath() { return (folder_ / "grey.ogv").string(); }

    // The movie frame a graph shows now, told by its grey (-1 when it matches no frame).
    static int frameShown(int graph)
    {
        // Clearing first means that a draw that fails leaves black, not the picture of an earlier
        // call.
        platform::ClearDrawScreen();
        platform::DrawGraph(0, 0, graph, false);
        // The centre of the picture in a buffer 1280 pixels wide: row 24, column 32, so index 24 *
        // 1280 + 32 = 30752.
        const unsigned int pixel = platform::ReadBackBuffer()[(kHeight / 2) * 1280 + kWidth / 2];
        const int grey = static_cast<int>((pixel >> 8) & 0xFF);
        // Shown greys lie about 23 apart, so a tolerance of 6 matches one frame at most. Black is
        // 27 away from the darkest frame and gives -1.
        for (int frame = 0; frame < kFrameCount; ++frame)
            if (std::abs(grey - shownGrey(kLevels[static_cast<std::size_t>(frame)])) <= 6)
                return frame;
        return -1;
    }

    static void flip(int times)
    {
        for (int i = 0; i < times; ++i)
            platform::ScreenFlip();
    }

    static inline std::filesystem::path folder_;
    static inline std::optional<testsupport::HeadlessSession> session;
};

TEST_F(PlatformMovieTest, MovieGraphHasThePictureSizeAndShowsTheFirstFrameBeforePlaying)
{
    const int graph = platform::LoadGraph(moviePath());
    ASSERT_NE(graph, -1);
    float width = 0;
    float height = 0;
    platform::GetGraphSizeF(graph, &width, &height);
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    EXPECT_EQ(platform::GetMovieStateToGraph(graph), 0);
    // Half a second passes; a movie that ran without being played would be at frame 5 by now.
    flip(30);
    EXPECT_EQ(frameShown(graph), 0);
    platform::DeleteGraph(graph);
}

TEST_F(PlatformMovieTest, LoopingMovieShowsTheFrameDueByTheClockAcrossManyPasses)
{
    const int graph = platform::LoadGraph(moviePath());
    ASSERT_NE(graph, -1);
    ASSERT_EQ(platform::PlayMovieToGraph(graph, platform::DX_PLAYTYPE_LOOP, false), 0);
    const int start = platform::GetNowCount();
    std::vector<bool> seen(kFrameCount, false);
    // 150 flips are 2.5 s: three passes and a bit; each loop restart keeps the pace.
    for (int i = 0; i < 150; ++i) {
        const int elapsed = platform::GetNowCount() - start;
        const int frame = frameShown(graph);
        // At 950 ms, for example, 950 / 100 = 9 and 9 % 8 = 1, the second frame of the second
        // pass.
        EXPECT_EQ(frame, elapsed / kFrameMs % kFrameCount) << "at " << elapsed << " ms";
        if (frame >= 0)
            seen[static_cast<std::size_t>(frame)] = true;
        flip(1);
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), kFrameCount);
    EXPECT_EQ(platform::GetMovieStateToGraph(graph), 1);
    platform::DeleteGraph(graph);
}

TEST_F(PlatformMovieTest, PausedMovieHoldsItsFrameAndResumesWhereItStopped)
{
    const int graph = platform::LoadGraph(moviePath());
    ASSERT_NE(graph, -1);
    platform::PlayMovieToGraph(graph, platform::DX_PLAYTYPE_LOOP, false);
    const int start = platform::GetNowCount();
    // About 267 ms, which is inside frame 2 and not at its start, so there is a part-played frame
    // to resume.
    flip(16);
    const int movieTime = platform::GetNowCount() - start;
    EXPECT_EQ(platform::PauseMovieToGraph(graph, false), 0);
    EXPECT_EQ(platform::GetMovieStateToGraph(graph), 0);
    // No wrap is needed, as 16 flips stay well inside the first 800 ms pass.
    const int pausedFrame = movieTime / kFrameMs;
    EXPECT_EQ(frameShown(graph), pausedFrame);
    flip(50);
    EXPECT_EQ(frameShown(graph), pausedFrame);

    EXPECT_EQ(platform::PlayMovieToGraph(graph, platform::DX_PLAYTYPE_LOOP, false), 0);
    EXPECT_EQ(platform::GetMovieStateToGraph(graph), 1);
    const int resumed = platform::GetNowCount();
    for (int i = 0; i < 30; ++i) {
        // The 50 flips spent paused do not count: the movie goes on from movieTime, so the next
        // frame is due about 33 ms after resuming, not 100.
        const int due = movieTime + platform::GetNowCount() - resumed;
        EXPECT_EQ(frameShown(graph), due / kFrameMs % kFrameCount) << "movie time " << due;
        flip(1);
    }
    platform::DeleteGraph(graph);
}

TEST_F(PlatformMovieTest, MoviePlayedOnceStopsOnItsLastFrameAndPlaysAgainFromTheStart)
{
    const int graph = platform::LoadGraph(moviePath());
    ASSERT_NE(graph, -1);
    platform::PlayMovieToGraph(graph, platform::DX_PLAYTYPE_BACK, false);
    // 40 flips are about 667 ms, still inside the 800 ms pass; the 20 after them bring the time to
    // 1000 ms, past its end.
    flip(40);
    EXPECT_EQ(platform::GetMovieStateToGraph(graph), 1);
    flip(20);
    EXPECT_EQ(frameShown(graph), kFrameCount - 1);
    EXPECT_EQ(platform::GetMovieStateToGraph(graph), 0);
    flip(20);
    EXPECT_EQ(frameShown(graph), kFrameCount - 1);

    // Unlike a paused movie, one that ran to its end starts over, so frame 0 must show before any
    // further flip.
    platform::PlayMovieToGraph(graph, platform::DX_PLAYTYPE_BACK, false);
    EXPECT_EQ(platform::GetMovieStateToGraph(graph), 1);
    EXPECT_EQ(frameShown(graph), 0);
    platform::DeleteGraph(graph);
}

TEST_F(PlatformMovieTest, MissingOrDamagedFilesGiveNoGraphAndOtherHandlesAreNoMovies)
{
    const std::string garbage = (folder_ / "garbage.ogv").string();
    // The unnamed stream closes at the end of this statement, so the file is complete before
    // LoadGraph reads it.
    std::ofstream(garbage, std::ios::binary) << std::string(4096, 'x');
    // The start of the real movie, cut inside its headers.
    const std::string truncated = (folder_ / "truncated.ogv").string();
    {
        std::ifstream whole(moviePath(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(whole)), std::istreambuf_iterator<char>());
        std::ofstream(truncated, std::ios::binary) << bytes.substr(0, 120);
    }
    for (const std::string& path : {(folder_ / "missing.ogv").string(), garbage, truncated})
        EXPECT_EQ(platform::LoadGraph(path), -1) << path;

    const int graph = platform::LoadGraph(moviePath());
    // The mask keeps the low 24 bits of a real handle but clears its top byte, so a number that
    // merely resembles a movie's handle must be refused too.
    for (int notAMovie : {-1, graph + 1, graph & 0xFFFFFF})
        EXPECT_EQ(platform::GetMovieStateToGraph(notAMovie), -1) << notAMovie;
    EXPECT_EQ(platform::PlayMovieToGraph(-1), -1);
    EXPECT_EQ(platform::PauseMovieToGraph(-1), -1);
    platform::DeleteGraph(graph);
}

} // namespace
