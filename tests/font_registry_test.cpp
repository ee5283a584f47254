/*
 * Checks the handles held by the Font singleton: their sizes, types and order, the face they draw
 * in, and which one getFitHandle picks for a text. The fixture's tests share one headless session
 * and only read from the singleton, so they can run in any order. The missing-file case needs a
 * registry that nothing has built yet, so it runs in a child process with a session of its own.
 */
#include "platform/text/Text.h"
#include "resource/Font.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using testsupport::HeadlessSession;

namespace
{

// The registry is built once per process and its handles die with the platform session, so one session
// serves every test of the suite.
class FontRegistry : public testing::Test
{
  protected:
    static void SetUpTestSuite() { session = new HeadlessSession; }
    static void TearDownTestSuite()
    {
        delete session;
        session = nullptr;
    }
    static HeadlessSession* session;
};

HeadlessSession* FontRegistry::session = nullptr;

TEST_F(FontRegistry, BuildsBothLaddersWithTheirSizesAndTypes)
{
    ASSERT_TRUE(session->started());
    const Font& font = Font::getInstance();
    ASSERT_EQ(font.sizeLadder.size(), 10u);
    ASSERT_EQ(font.faceHandles.size(), 3u);
    // The order matters as much as the values: the fit test below relies on index 4 being size 24,
    // index 5 size 32 and index 6 size 40.
    const int ladderSizes[] = {2, 4, 8, 16, 24, 32, 40, 48, 56, 64};
    for (std::size_t i = 0; i < font.sizeLadder.size(); ++i) {
        int size = 0;
        int type = 0;
        EXPECT_EQ(platform::GetFontStateToHandle(nullptr, &size, nullptr, font.sizeLadder[i], &type), 0);
        EXPECT_EQ(size, ladderSizes[i]);
        EXPECT_EQ(type, platform::DX_FONTTYPE_ANTIALIASING_EDGE_4X4);
    }
    const int faceSizes[] = {16, 48, 64};
    for (std::size_t i = 0; i < font.faceHandles.size(); ++i) {
        int size = 0;
        int type = 0;
        EXPECT_EQ(platform::GetFontStateToHandle(nullptr, &size, nullptr, font.faceHandles[i], &type), 0);
        EXPECT_EQ(size, faceSizes[i]);
        EXPECT_EQ(type, platform::DX_FONTTYPE_ANTIALIASING_4X4);
    }
}

TEST_F(FontRegistry, DrawsTheBoardTextsInTheGamesOwnFace)
{
    const Font& font = Font::getInstance();
    for (int handle : font.faceHandles) {
        std::string face;
        EXPECT_EQ(platform::GetFontStateToHandle(&face, nullptr, nullptr, handle), 0);
        EXPECT_EQ(face, "MID-CHILDA_Regular");
    }
    std::string ladderFace;
    platform::GetFontStateToHandle(&ladderFace, nullptr, nullptr, font.sizeLadder[0]);
    EXPECT_NE(ladderFace, "MID-CHILDA_Regular");
}

// Without its font file the game still gets every handle, in the default face.
TEST(FontRegistryDeathTest, FallsBackToTheDefaultFaceWhenTheFontFileIsMissing)
{
    // The threadsafe style runs the test program again for the child, so the child reaches the
    // block below without a Font built by an earlier test. Its change of folder also stays out of
    // the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto emptyFolder = std::filesystem::path(testing::TempDir()) / "ferionda_no_font";
    std::filesystem::create_directories(emptyFolder);
    EXPECT_EXIT(
        {
            std::filesystem::current_path(emptyFolder);
            HeadlessSession session;
            const Font& font = Font::getInstance();
            bool complete = font.sizeLadder.size() == 10 && font.faceHandles.size() == 3;
            for (int handle : font.faceHandles) {
                std::string face;
                // Once false, the flag stays false, so a single bad handle turns the exit code
                // into 1. The parent also requires the load failure message in the child's error
                // output.
                complete = complete && handle != -1 &&
                           platform::GetFontStateToHandle(&face, nullptr, nullptr, handle) == 0 &&
                           face.find("MID-CHILDA") == std::string::npos;
            }
            std::exit(complete ? 0 : 1);
        },
        testing::ExitedWithCode(0), "フォント読込失敗");
}

TEST_F(FontRegistry, FitsTheLargestLadderHandleUpToSize40)
{
    const Font& font = Font::getInstance();
    const auto& ladder = font.sizeLadder;
    ASSERT_EQ(ladder.size(), 10u);
    // A short title fits at size 40 and larger sizes are never chosen.
    EXPECT_EQ(font.getFitHandle("Song", ladder), ladder[6]);

    // A title between 462 pixels at one size and above it at the next picks the smaller size.
    std::string title;
    // Adds one M at a time until the title fits 462 pixels at size 24 but not at size 32. If an M
    // were 18 pixels wide at 24 and 24 at 32, the loop would stop at 20 letters, with 360 against
    // 480.
    int chosen = -1;
    for (int length = 1; length < 200 && chosen != 4; ++length) {
        title += "M";
        int at24 = platform::GetDrawStringWidthToHandle(title, static_cast<int>(title.size()), ladder[4]);
        int at32 = platform::GetDrawStringWidthToHandle(title, static_cast<int>(title.size()), ladder[5]);
        if (at24 <= 462 && at32 > 462)
            chosen = 4;
    }
    ASSERT_EQ(chosen, 4) << "no title found between the sizes";
    EXPECT_EQ(font.getFitHandle(title, ladder), ladder[4]);
}

TEST_F(FontRegistry, AnswersHandle0ForTextTooWideEvenAtSize2)
{
    const Font& font = Font::getInstance();
    std::string huge(3000, 'W');
    // Without this guard a narrow face could let the text fit, and the fallback would go untested.
    ASSERT_GT(platform::GetDrawStringWidthToHandle(huge, static_cast<int>(huge.size()), font.sizeLadder[0]),
              462);
    // The expected answer is the first handle of the list, not the number 0 and not -1.
    EXPECT_EQ(font.getFitHandle(huge, font.sizeLadder), font.sizeLadder[0]);
}

TEST_F(FontRegistry, AnswersMinus1ForFewerThanSevenHandles)
{
    const Font& font = Font::getInstance();
    EXPECT_EQ(font.getFitHandle("Song", font.faceHandles), -1);
    // Six is the longest list that is still refused; index 6, the size 40 entry, is the first one
    // it lacks.
    std::vector<int> six(font.sizeLadder.begin(), font.sizeLadder.begin() + 6);
    EXPECT_EQ(font.getFitHandle("Song", six), -1);
}

} // namespace
