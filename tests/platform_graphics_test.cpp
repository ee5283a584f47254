/*
 * Draws through the platform's graphics calls on a headless 1280x960 screen and compares the
 * pixels read back with worked-out colours. It also checks the random numbers, virtual clock,
 * screenshots, debug text, draw recorder and window placement. Most tests write a small PNG into a
 * temporary folder, load it to a handle, draw it and probe single pixels inside and just outside
 * the expected edges. Blend mode, draw mode and mask screen stay in force from one call to the
 * next, so the order of setting, drawing and resetting matters. Tests that need other run options
 * close the session opened for them and start a new one.
 */
#include <gtest/gtest.h>

#include <climits>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <vector>

#include "platform/frame/DebugLog.h"
#include "platform/frame/Frame.h"
#include "platform/system/Runtime.h"
#include "platform/system/System.h"
#include "platform/video/DrawRecord.h"
#include "platform/video/Graphics.h"
#include "platform/video/Mask.h"
#include "platform/video/internal/UnmanagedWindow.h"
#include "support/HeadlessSession.h"
#include "support/OgvWriter.h"
#include "support/PngFixtures.h"

using namespace platform;

namespace
{

// Read-back pixels are indexed row by row with this width, so it has to match the size of the
// headless screen.
constexpr int kWidth = 1280;
constexpr int kHeight = 960;
constexpr double kPi = 3.14159265358979323846;

// Channels are plain ints so that the difference of two of them can go below zero before its
// absolute value is taken.
struct Rgb {
    int r, g, b;
};

// The predicate assertions print their arguments through this, so a failed colour check shows both
// colours.
std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// The top byte is dropped: 0x80FF0000 gives (255, 0, 0), whatever the alpha.
Rgb rgbOf(std::uint32_t pixel)
{
    return {static_cast<int>(pixel >> 16 & 0xFF), static_cast<int>(pixel >> 8 & 0xFF),
            static_cast<int>(pixel & 0xFF)};
}

// Each channel has to be close by itself, so an error in one cannot be made up for by another. A
// tolerance of 0 asks for the exact colour.
bool within(Rgb a, Rgb b, int tolerance)
{
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

// Blending rounds differently on each renderer: a few steps either way are the same colour.
bool near(Rgb a, Rgb b)
{
    return within(a, b, 3);
}

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};

// A headless screen opened for each test, with a folder for the pictures the test writes. The tests draw
// and read back frames that no screenshot or recorder looks at, so every frame is drawn unless a test
// opens the screen otherwise.
class HeadlessScreen : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        RunOptions everyFrame;
        everyFrame.drawAll = true;
        open(everyFrame);
    }
    void TearDown() override { session.reset(); }

    // SetUp has already opened a session when a test calls this, so the old one is ended first and
    // two never exist side by side.
    void open(const RunOptions& options)
    {
        session.reset();
        session.emplace(options);
        ASSERT_TRUE(session->started());
    }

    // A picture of one colour (0xAARRGGBB).
    std::string solidPng(std::string_view name, int width, int height, std::uint32_t colour)
    {
        return png(name, width, height, [colour](int, int) { return colour; });
    }

    // The colour function is asked for each pixel by column and row and answers in 0xAARRGGBB. A
    // failed write is reported without stopping the test, because a fatal assertion cannot be used
    // in a function that returns a value.
    std::string png(std::string_view name, int width, int height,
                    const std::function<std::uint32_t(int, int)>& colour)
    {
        std::string path = folder.path(name);
        EXPECT_TRUE(testsupport::writePng(path, width, height, colour));
        return path;
    }

    // Fetches the whole frame for every probe, so it sees all that was drawn so far without a
    // flip. Pixel (10, 2) is entry 2 * 1280 + 10 = 2570. Code that looks at many pixels should
    // read back once and index the copy.
    Rgb at(int x, int y)
    {
        pixels = ReadBackBuffer();
        return rgbOf(pixels[static_cast<std::size_t>(y) * kWidth + x]);
    }

    testsupport::TempFolder folder;
    // Optional, so that a test can close the screen and open it again with other options.
    std::optional<testsupport::HeadlessSession> session;
    // The latest read-back, overwritten by each call of at().
    std::vector<unsigned int> pixels;
};

// --- Blending ---

struct BlendCase {
    // Used as part of a test name, so it may hold only letters and digits and must differ from
    // case to case.
    const char* name; // also the test's name
    int blendMode;
    int blendParam;
    bool halfTransparentPicture;
    bool transFlag;
    Rgb expected; // over a (0, 0, 200) background
};

// Found by the test library through the type's namespace. Without it a failing case would be shown
// as raw bytes.
void PrintTo(const BlendCase& c, std::ostream* out)
{
    *out << c.name;
}

// Takes the parameter interface alone rather than TestWithParam, which would bring in a second
// Test base beside the one from HeadlessScreen.
class BlendModes : public HeadlessScreen, public ::testing::WithParamInterface<BlendCase>
{
};

TEST_P(BlendModes, MixThePictureWithTheBackgroundAsTheModeAndFlagSay)
{
    const BlendCase& c = GetParam();
    const int picture =
        LoadGraph(solidPng("red.png", 16, 16, c.halfTransparentPicture ? 0x80FF0000 : 0xFFFF0000));
    ASSERT_NE(picture, -1);
    // A blue background under a red picture keeps the two shares apart: red shows how much of the
    // picture arrived, blue how much of the background is left.
    DrawBox(0, 0, kWidth, kHeight, GetColor(0, 0, 200), true);
    SetDrawBlendMode(c.blendMode, c.blendParam);
    ASSERT_EQ(DrawGraph(100, 100, picture, c.transFlag), 0);
    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 0);
    // The 16-pixel picture covers columns 100 to 115, so 108 is well inside while 99 and 116 are
    // the first columns outside.
    EXPECT_PRED3(within, at(108, 108), c.expected, 3) << c.name;
    EXPECT_PRED3(within, at(99, 99), (Rgb{0, 0, 200}), 0) << "outside the picture";
    EXPECT_PRED3(within, at(116, 108), (Rgb{0, 0, 200}), 0) << "right edge excluded";
}

// Alpha blending multiplies the parameter with the picture's own alpha when the flag is on:
// 128/255 * 128/255 is about 0.25, giving red 255 * 0.25 = 64 and blue 200 * 0.75 = 150. Additive
// blending leaves the background whole and adds the scaled picture, so blue stays at 200 and red
// becomes 128.
INSTANTIATE_TEST_SUITE_P(
    Table, BlendModes,
    ::testing::Values(BlendCase{"NoneOpaque", DX_BLENDMODE_NOBLEND, 0, false, true, {255, 0, 0}},
                      BlendCase{"NoneOwnAlphaHonoured", DX_BLENDMODE_NOBLEND, 0, true, true, {128, 0, 100}},
                      BlendCase{"NoneOwnAlphaIgnored", DX_BLENDMODE_NOBLEND, 0, true, false, {255, 0, 0}},
                      BlendCase{"Alpha128Opaque", DX_BLENDMODE_ALPHA, 128, false, true, {128, 0, 100}},
                      BlendCase{"Alpha128OwnAlphaToo", DX_BLENDMODE_ALPHA, 128, true, true, {64, 0, 150}},
                      BlendCase{
                          "Alpha128OwnAlphaIgnored", DX_BLENDMODE_ALPHA, 128, true, false, {128, 0, 100}},
                      BlendCase{"Add128Opaque", DX_BLENDMODE_ADD, 128, false, true, {128, 0, 200}},
                      BlendCase{"Add255OwnAlpha", DX_BLENDMODE_ADD, 255, true, true, {128, 0, 200}},
                      BlendCase{"Add128OwnAlphaIgnored", DX_BLENDMODE_ADD, 128, true, false, {128, 0, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HeadlessScreen, BoxesExcludeTheirRightAndBottomEdgesAndFollowTheBlendMode)
{
    DrawBox(10, 10, 20, 20, GetColor(255, 255, 255), true);
    DrawBox(30, 30, 40, 40, GetColor(255, 255, 255), false);
    // Half-strength white over black gives 255 * 128 / 255 = 128, the grey expected at (55, 55).
    SetDrawBlendMode(DX_BLENDMODE_ALPHA, 128);
    DrawBox(50, 50, 60, 60, GetColor(255, 255, 255), true);
    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 0);
    // A box from 10 to 20 fills pixels 10 to 19 in both directions, so 19 is still white and 20 is
    // black.
    EXPECT_PRED2(near, at(10, 10), kWhite);
    EXPECT_PRED2(near, at(19, 19), kWhite);
    EXPECT_PRED2(near, at(20, 19), kBlack);
    EXPECT_PRED2(near, at(19, 20), kBlack);
    EXPECT_PRED2(near, at(30, 35), kWhite);
    EXPECT_PRED2(near, at(39, 35), kWhite);
    EXPECT_PRED2(near, at(35, 35), kBlack) << "an outline leaves the inside alone";
    EXPECT_PRED2(near, at(40, 35), kBlack);
    EXPECT_PRED2(near, at(55, 55), (Rgb{128, 128, 128}));
}

// --- Draw modes ---

TEST_F(HeadlessScreen, NearestKeepsEdgesSharpAndBilinearBlendsNeighboursUntilChangedBack)
{
    const int picture =
        LoadGraph(png("pair.png", 2, 1, [](int x, int) { return x == 0 ? 0xFF000000u : 0xFFFFFFFFu; }));
    ASSERT_NE(picture, -1);
    // Counts the grey pixels across a row of the stretched pair.
    auto greysInRow = [&](int y) {
        // One read-back serves the whole row; going through at() would fetch the frame 64 times.
        pixels = ReadBackBuffer();
        int greys = 0;
        for (int x = 0; x < 64; ++x) {
            const int level = rgbOf(pixels[static_cast<std::size_t>(y) * kWidth + x]).r;
            // The limits leave room for rounding, so pure black and white never count as grey.
            greys += level > 20 && level < 235;
        }
        return greys;
    };

    // Each of the two source pixels is stretched to 32 columns, black in 0 to 31 and white in 32
    // to 63, with no step between them when sampling takes the nearest.
    DrawExtendGraph(0, 0, 64, 32, picture, true);
    EXPECT_EQ(greysInRow(16), 0);
    EXPECT_PRED2(near, at(10, 16), kBlack);
    EXPECT_PRED2(near, at(50, 16), kWhite);

    SetDrawMode(DX_DRAWMODE_BILINEAR);
    DrawExtendGraph(0, 100, 64, 132, picture, true);
    EXPECT_GT(greysInRow(116), 4);
    // The angle is not zero, so this is a turned draw, yet over 32 pixels it shifts an edge by
    // only about 0.003 pixels. The pair still covers columns 0 to 63, which lets the same row
    // count work.
    DrawRotaGraph(32, 216, 32.0, 0.0001, picture, true);
    EXPECT_GT(greysInRow(216), 4) << "the mode applies to turned draws as well";

    SetDrawMode(DX_DRAWMODE_NEAREST);
    DrawExtendGraph(0, 300, 64, 332, picture, true);
    EXPECT_EQ(greysInRow(316), 0);
}

// --- Geometry ---

TEST_F(HeadlessScreen, RotaGraph2FTurnsAndScalesAboutTheGivenPointOfThePicture)
{
    // Left half red, right half green: the halves show where the picture went.
    const int picture =
        LoadGraph(png("halves.png", 20, 10, [](int x, int) { return x < 10 ? 0xFFFF0000u : 0xFF00FF00u; }));
    ASSERT_NE(picture, -1);

    // The top-left corner stays at (200, 200); a quarter turn clockwise lays the picture downwards
    // to the left, twice as large.
    DrawRotaGraph2F(200.0f, 200.0f, 0.0f, 0.0f, 2.0, kPi / 2, picture, true);
    // With this turn and scale, picture point (px, py) lands at (200 - 2 * py, 200 + 2 * px).
    // Point (5, 5) in the red half comes to (190, 210) and (15, 5) in the green half to (190,
    // 230).
    EXPECT_PRED2(near, at(190, 210), kRed);
    EXPECT_PRED2(near, at(190, 230), kGreen);
    EXPECT_PRED2(near, at(210, 210), kBlack);
    EXPECT_PRED2(near, at(190, 195), kBlack);
    EXPECT_PRED2(near, at(175, 210), kBlack) << "the picture's 10 rows, doubled, span x 180..200";
    EXPECT_PRED2(near, at(190, 245), kBlack) << "its 20 columns, doubled, span y 200..240";

    // Half a turn about the picture's point (10, 5): the halves swap sides around (400, 400).
    DrawRotaGraph2F(400.0f, 400.0f, 10.0f, 5.0f, 1.0, kPi, picture, true);
    // Picture point (px, py) now lands at (410 - px, 405 - py), so screen column 405 shows picture
    // column 5, which is red, and 395 shows column 15, which is green. The rows end at 395,
    // leaving 394 black.
    EXPECT_PRED2(near, at(405, 400), kRed);
    EXPECT_PRED2(near, at(395, 400), kGreen);
    EXPECT_PRED2(near, at(400, 394), kBlack);
}

TEST_F(HeadlessScreen, RotaGraphIsCentredAndTheTurnFlagMirrorsLeftToRight)
{
    const int picture =
        LoadGraph(png("halves.png", 20, 10, [](int x, int) { return x < 10 ? 0xFFFF0000u : 0xFF00FF00u; }));
    ASSERT_NE(picture, -1);
    DrawRotaGraphF(100.0f, 100.0f, 1.0, 0.0, picture, true);
    DrawRotaGraphF(100.0f, 200.0f, 1.0, 0.0, picture, true, true);
    DrawRotaGraph(100, 300, 1.0, kPi / 2, picture, true);
    // Centred on (100, 100), the 20x10 picture covers columns 90 to 109 and rows 95 to 104. The
    // probes sit one pixel in from each side and one pixel out on the left.
    EXPECT_PRED2(near, at(91, 100), kRed);
    EXPECT_PRED2(near, at(108, 100), kGreen);
    EXPECT_PRED2(near, at(89, 100), kBlack);
    EXPECT_PRED2(near, at(91, 200), kGreen);
    EXPECT_PRED2(near, at(108, 200), kRed);
    // A quarter turn clockwise about the centre: the left half ends on top.
    EXPECT_PRED2(near, at(100, 292), kRed);
    // Upright, the picture covers columns 95 to 104 and rows 290 to 309. Column 108 would be
    // inside it only if it had not been turned.
    EXPECT_PRED2(near, at(100, 308), kGreen);
    EXPECT_PRED2(near, at(108, 300), kBlack);
}

// Both ends are percentages of a full turn measured from twelve o'clock, and only the sector
// between them is revealed. From 50 to 75 is 180 to 270 degrees, the bottom left quadrant alone.
struct GaugeCase {
    double start;
    double percent;
    // Quadrants lit: top right, bottom right, bottom left, top left.
    bool lit[4];
};

void PrintTo(const GaugeCase& c, std::ostream* out)
{
    *out << c.start << ".." << c.percent << " percent";
}

class CircleGauge : public HeadlessScreen, public ::testing::WithParamInterface<GaugeCase>
{
};

TEST_P(CircleGauge, RevealsThePictureClockwiseFromTwelveOClock)
{
    const GaugeCase& c = GetParam();
    const int picture = LoadGraph(solidPng("white.png", 100, 100, 0xFFFFFFFF));
    ASSERT_NE(picture, -1);
    // The end of the sector comes before the picture and its start last, the reverse of their
    // order in GaugeCase.
    ASSERT_EQ(DrawCircleGauge(200, 200, c.percent, picture, c.start), 0);
    // In the order of the lit flags. Each probe lies on the diagonal of its quadrant, 45 degrees
    // away from the edges of the sector, so rounding at an edge cannot change the answer.
    const int probes[4][2] = {{225, 175}, {225, 225}, {175, 225}, {175, 175}};
    for (int q = 0; q < 4; ++q)
        EXPECT_PRED2(near, at(probes[q][0], probes[q][1]), c.lit[q] ? kWhite : kBlack)
            << "quadrant " << q << " at " << c.start << ".." << c.percent << " percent";
    EXPECT_PRED2(near, at(260, 200), kBlack) << "nothing beyond the picture";
}

INSTANTIATE_TEST_SUITE_P(Table, CircleGauge,
                         ::testing::Values(GaugeCase{0, 0, {false, false, false, false}},
                                           GaugeCase{0, 25, {true, false, false, false}},
                                           GaugeCase{0, 50, {true, true, false, false}},
                                           GaugeCase{0, 100, {true, true, true, true}},
                                           GaugeCase{50, 75, {false, false, true, false}}),
                         [](const auto& info) {
                             return "from" + std::to_string(static_cast<int>(info.param.start)) + "to" +
                                    std::to_string(static_cast<int>(info.param.percent));
                         });

TEST_F(HeadlessScreen, GaugeJustPastTwelveOClockAndUnderAlphaBlending)
{
    const int picture = LoadGraph(solidPng("white.png", 100, 100, 0xFFFFFFFF));
    ASSERT_NE(picture, -1);
    // Seen from the centre, (205, 160) is about 7 degrees past twelve and inside the 36-degree
    // sector, (195, 160) is about 7 degrees before it, and (240, 180) is at about 63 degrees.
    DrawCircleGauge(200, 200, 10, picture);
    EXPECT_PRED2(near, at(205, 160), kWhite);
    EXPECT_PRED2(near, at(195, 160), kBlack);
    EXPECT_PRED2(near, at(240, 180), kBlack) << "10 percent stops at 36 degrees";
    SetDrawBlendMode(DX_BLENDMODE_ALPHA, 128);
    DrawCircleGauge(500, 200, 100, picture);
    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 0);
    EXPECT_PRED2(near, at(480, 220), (Rgb{128, 128, 128}));
}

TEST_F(HeadlessScreen, AMovieFadesInUnderAlphaBlendingLikeAPicture)
{
    const std::string path = folder.path("grey.ogv");
    ASSERT_TRUE(testsupport::writeGreyMovie(path, 64, 48, 30, {100, 100}));
    const int movie = LoadGraph(path);
    ASSERT_NE(movie, -1);
    DrawGraph(0, 0, movie, false);
    // The grey that comes out of the decoder is measured and used in the mix below, so the test
    // does not depend on video coding keeping an exact level.
    const Rgb opaque = at(32, 24);
    ASSERT_GT(opaque.r, 60);
    ASSERT_LT(opaque.r, 160);
    // The background layers fade a movie in with alpha blending and the transparency flag off.
    DrawBox(100, 0, 200, 100, GetColor(255, 255, 255), true);
    SetDrawBlendMode(DX_BLENDMODE_ALPHA, 128);
    DrawGraph(100, 0, movie, false);
    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 0);
    // The expected mix of movie and white: an opaque level of 100 would give (100 * 128 + 255 *
    // 127) / 255 = 177.
    const int mixed = (opaque.r * 128 + 255 * 127) / 255;
    EXPECT_PRED3(within, at(132, 24), (Rgb{mixed, mixed, mixed}), 4);
    EXPECT_PRED2(near, at(180, 24), kWhite) << "beyond the movie's 64 columns";
}

// --- Masks ---

TEST_F(HeadlessScreen, AMaskScreenKeepsEveryKindOfDrawOffItsClosedPixels)
{
    // Opaque pixels of a mask picture close the screen and fully transparent ones open it. This
    // one is as wide as the screen and closes rows 0 to 479 when drawn at the top.
    const int closedHalf = LoadMask(solidPng("closed.png", kWidth, 480, 0xFF000000));
    const int openSquare = LoadMask(solidPng("open.png", 100, 100, 0x00000000));
    const int picture = LoadGraph(solidPng("white.png", 100, 100, 0xFFFFFFFF));
    ASSERT_NE(closedHalf, -1);
    ASSERT_NE(openSquare, -1);
    ASSERT_EQ(CreateMaskScreen(), 0);
    ASSERT_EQ(DrawMask(0, 0, closedHalf, DX_MASKTRANS_NONE), 0);
    // Open pixels of a mask picture are written too: this square is reopened.
    ASSERT_EQ(DrawMask(600, 100, openSquare, DX_MASKTRANS_NONE), 0);

    DrawBox(0, 0, kWidth, 300, GetColor(255, 255, 255), true);
    // The turned picture and the gauge are both centred on row 480, the edge of the closed band,
    // so each must lose its upper half and keep its lower one.
    DrawRotaGraph(200, 480, 1.0, 0.3, picture, true);
    DrawCircleGauge(400, 480, 100, picture);
    EXPECT_PRED2(near, at(10, 10), kBlack);
    // The reopened square spans columns 600 to 699 and rows 100 to 199, so column 650 lets the box
    // through and 590 does not.
    EXPECT_PRED2(near, at(650, 150), kWhite);
    EXPECT_PRED2(near, at(590, 150), kBlack);
    EXPECT_PRED2(near, at(200, 470), kBlack);
    EXPECT_PRED2(near, at(200, 490), kWhite);
    EXPECT_PRED2(near, at(400, 470), kBlack);
    EXPECT_PRED2(near, at(400, 490), kWhite);

    // Moved up by 100 pixels the closed band covers rows 0..379 only.
    CreateMaskScreen();
    // This relies on the second CreateMaskScreen starting with everything open. If the first band
    // stayed closed down to row 479, the red box would not show at row 380.
    DrawMask(0, -100, closedHalf, DX_MASKTRANS_NONE);
    DrawBox(0, 370, 100, 390, GetColor(255, 0, 0), true);
    EXPECT_PRED2(near, at(50, 379), kBlack);
    EXPECT_PRED2(near, at(50, 380), kRed);

    // Without a mask screen draws reach every pixel again, including those closed until now.
    ASSERT_EQ(DeleteMaskScreen(), 0);
    DrawBox(0, 0, kWidth, kHeight, GetColor(0, 255, 0), true);
    EXPECT_PRED2(near, at(10, 10), kGreen);
    EXPECT_EQ(DrawMask(0, 0, closedHalf, DX_MASKTRANS_NONE), -1) << "no mask screen to draw into";
}

// --- Failures ---

TEST_F(HeadlessScreen, MissingOrCorruptFilesGiveMinusOneAndDrawNothing)
{
    // The file exists but holds plain text, so loading gets past opening it and has to fail on the
    // contents.
    const std::string corrupt = folder.path("corrupt.png");
    {
        std::ofstream out(corrupt);
        out << "not a picture";
    }
    const std::string small = solidPng("small.png", 16, 16, 0xFFFFFFFF);
    EXPECT_EQ(LoadGraph(folder.path("missing.png")), -1);
    EXPECT_EQ(LoadGraph(corrupt), -1);
    EXPECT_EQ(LoadMask(folder.path("missing.png")), -1);
    EXPECT_EQ(LoadSoftImage(corrupt), -1);
    int handles[8];
    // A value that no failure would produce, so finding -1 afterwards proves that the failed call
    // wrote every entry of the array.
    std::fill(std::begin(handles), std::end(handles), 12345);
    EXPECT_EQ(LoadDivGraph(folder.path("missing.png"), 8, 8, 1, 16, 16, handles), -1);
    for (int handle : handles)
        EXPECT_EQ(handle, -1);
    // Eight cells of 16 pixels side by side need 128 columns, and the picture has 16.
    EXPECT_EQ(LoadDivGraph(small, 8, 8, 1, 16, 16, handles), -1) << "a sheet narrower than its cells";
    EXPECT_EQ(handles[0], -1);

    float width = 0.0f;
    EXPECT_EQ(GetGraphSizeF(-1, &width, &width), -1);
    EXPECT_EQ(DrawGraph(0, 0, -1, true), -1);
    EXPECT_EQ(DrawExtendGraph(0, 0, 100, 100, -1, true), -1);
    EXPECT_EQ(DrawRotaGraph(100, 100, 1.0, 0.0, -1, true), -1);
    EXPECT_EQ(DrawRotaGraphF(100, 100, 1.0, 0.0, -1, true), -1);
    EXPECT_EQ(DrawRotaGraph2F(100, 100, 0, 0, 1.0, 0.0, -1, true), -1);
    EXPECT_EQ(DrawCircleGauge(100, 100, 100, -1), -1);
    EXPECT_EQ(DeleteGraph(-1), -1);
    pixels = ReadBackBuffer();
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kWidth * kHeight));
    // The whole frame is searched because a stray draw could land anywhere. The alpha byte is
    // masked off, since only the colour has to be black.
    for (unsigned int pixel : pixels)
        ASSERT_EQ(pixel & 0xFFFFFF, 0u);
}

// --- Sheets and soft images ---

TEST_F(HeadlessScreen, SheetCellsShareOnePictureAndAreDeletedOneByOne)
{
    const std::uint32_t colours[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
    int handles[4];
    // Dividing the column by the cell width of 8 picks the colour, so every cell is a single
    // colour and a wrong cell shows at once.
    ASSERT_EQ(LoadDivGraph(png("sheet.png", 32, 8, [&](int x, int) { return colours[x / 8]; }), 4, 4, 1, 8, 8,
                           handles),
              0);
    float width = 0.0f, height = 0.0f;
    ASSERT_EQ(GetGraphSizeF(handles[2], &width, &height), 0);
    EXPECT_EQ(width, 8.0f);
    EXPECT_EQ(height, 8.0f);
    DrawGraph(0, 0, handles[2], true);
    EXPECT_PRED2(near, at(4, 4), (Rgb{0, 0, 255}));
    EXPECT_PRED2(near, at(8, 4), kBlack) << "one cell only";

    EXPECT_EQ(DeleteGraph(handles[2]), 0);
    // A deleted handle is dead for deleting and drawing alike, while its neighbour still draws:
    // the shared picture has to outlast the deletion of one cell.
    EXPECT_EQ(DeleteGraph(handles[2]), -1);
    EXPECT_EQ(DrawGraph(0, 0, handles[2], true), -1);
    EXPECT_EQ(DrawGraph(20, 0, handles[3], true), 0);
    EXPECT_PRED2(near, at(24, 4), kWhite);
}

TEST_F(HeadlessScreen, SoftImagesReadBackTheFilesPixels)
{
    // Every channel gets a different value, so a swap would be noticed: pixel (2, 1) has alpha
    // 160, red 10, green 50 and blue 7. Red must read 10 although the pixel is partly transparent,
    // so colours are not multiplied by alpha.
    const int image = LoadSoftImage(png("soft.png", 3, 2, [](int x, int y) {
        return static_cast<std::uint32_t>((x * 80) << 24 | 10 << 16 | (y * 50) << 8 | 7);
    }));
    ASSERT_NE(image, -1);
    int width = 0, height = 0;
    ASSERT_EQ(GetSoftImageSize(image, &width, &height), 0);
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 2);
    int r = 0, g = 0, b = 0, a = 0;
    ASSERT_EQ(GetPixelSoftImage(image, 2, 1, &r, &g, &b, &a), 0);
    EXPECT_EQ(r, 10);
    EXPECT_EQ(g, 50);
    EXPECT_EQ(b, 7);
    EXPECT_EQ(a, 160);
    // The width is 3, so column 3 is the first one outside.
    EXPECT_EQ(GetPixelSoftImage(image, 3, 0, &r, &g, &b, &a), -1);
    EXPECT_EQ(DeleteSoftImage(image), 0);
    EXPECT_EQ(GetSoftImageSize(image, &width, &height), -1);
}

// --- Random numbers ---

TEST_F(HeadlessScreen, GetRandCoversZeroToMaxInclusiveAndRepeatsForASeed)
{
    // With 4000 draws over four values, missing one of them by chance is practically impossible.
    std::set<int> seen;
    for (int i = 0; i < 4000; ++i) {
        const int value = GetRand(3);
        ASSERT_GE(value, 0);
        ASSERT_LE(value, 3);
        seen.insert(value);
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_EQ(GetRand(0), 0);

    auto sequence = [] {
        std::vector<int> values;
        for (int i = 0; i < 20; ++i)
            values.push_back(GetRand(1000000));
        return values;
    };
    SRand(7);
    const auto first = sequence();
    SRand(7);
    EXPECT_EQ(sequence(), first);
    SRand(8);
    EXPECT_NE(sequence(), first);

    // The new session must start as SRand(7) does, with nothing drawn from the generator while it
    // opens; one extra draw would shift the whole sequence.
    RunOptions seeded;
    seeded.seed = 7;
    open(seeded);
    EXPECT_EQ(sequence(), first) << "Init seeds the generator from the run options";
}

// A replay puts the generator back where its play began by skipping the draws made before: it must stand
// exactly where that many draws leave it, across the generator's 624-word refills too.
TEST_F(HeadlessScreen, SkipRandStandsWhereAsManyDrawsWouldHaveLeftIt)
{
    // 700 draws are more than one block of 624, so the comparison crosses a refill wherever it
    // starts. Mixing a wide and a narrow range checks both kinds of result.
    auto next = [] {
        std::vector<int> values;
        for (int i = 0; i < 700; ++i)
            values.push_back(GetRand(i % 3 == 0 ? 1000000 : 5));
        return values;
    };
    // The counts lie just before, on and just after a refill, on the second refill, and far
    // beyond.
    for (unsigned long long draws : {0ull, 1ull, 623ull, 624ull, 625ull, 1248ull, 100001ull}) {
        SRand(5);
        for (unsigned long long i = 0; i < draws; ++i)
            GetRand(INT_MAX);
        // Taken before next() is called, since that moves the generator on. The skipped side is
        // likewise compared before its own next().
        const RandState drawn = GetRandState();
        const auto afterDrawing = next();
        SRand(5);
        SkipRand(draws);
        EXPECT_EQ(GetRandState().seed, drawn.seed) << draws;
        EXPECT_EQ(GetRandState().draws, drawn.draws) << draws;
        EXPECT_EQ(next(), afterDrawing) << draws;
    }
}

// --- Frames, clock, screenshots ---

TEST_F(HeadlessScreen, TheVirtualClockAdvancesOneSixtiethOfASecondPerFlip)
{
    EXPECT_EQ(GetNowCount(), 0);
    Sleep(1000);
    EXPECT_EQ(GetNowCount(), 0) << "headless sleeps take no time";
    // Times are the total number of flips * 1000 / 60, rounded down: 601 flips are 10016.67 ms, so
    // 10016. Adding 16 ms per flip instead would have reached only 9600 after 600.
    const std::pair<int, int> expected[] = {{1, 16}, {3, 50}, {60, 1000}, {600, 10000}, {601, 10016}};
    for (auto [flips, ms] : expected) {
        // The count runs on from the previous row, so the rows have to be in rising order.
        while (PresentedFrameCount() < flips)
            ASSERT_EQ(ScreenFlip(), 0);
        EXPECT_EQ(GetNowCount(), ms) << flips << " flips";
    }
}

TEST_F(HeadlessScreen, TheWindowClosesOnceTheFrameLimitWasPresented)
{
    RunOptions limited;
    limited.frameLimit = 3;
    open(limited);
    // The limit counts presented frames: three rounds succeed, and after that both the message
    // call and the flip answer -1.
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_EQ(ProcessMessage(), 0);
        ASSERT_EQ(ScreenFlip(), 0);
    }
    EXPECT_EQ(PresentedFrameCount(), 3);
    EXPECT_EQ(ProcessMessage(), -1);
    EXPECT_EQ(ScreenFlip(), -1);
}

TEST_F(HeadlessScreen, TheChosenFrameIsWrittenAsAPngWhenItIsPresented)
{
    RunOptions shooting;
    shooting.screenshotFrames = {2};
    shooting.screenshotDir = folder.path("");
    open(shooting);
    // The frame loop: iteration n draws frame n, which the next iteration's flip presents.
    for (int iteration = 1; iteration <= 3; ++iteration) {
        // Each flip comes before the drawing, so frame 2, the green one, is presented by the third
        // iteration's flip. With two iterations the picture would never be written.
        ASSERT_EQ(ProcessMessage(), 0);
        ASSERT_EQ(ScreenFlip(), 0);
        ASSERT_EQ(ClearDrawScreen(), 0);
        DrawBox(0, 0, 100, 100, iteration == 2 ? GetColor(0, 255, 0) : GetColor(255, 0, 0), true);
    }
    // Frame 1 was presented too but is not in the list, so it leaves no file.
    EXPECT_FALSE(std::filesystem::exists(folder.path("frame_000001.png")));
    const auto shot = testsupport::readPng(folder.path("frame_000002.png"));
    ASSERT_EQ(shot.width, kWidth);
    ASSERT_EQ(shot.height, kHeight);
    EXPECT_PRED2(near, rgbOf(shot.pixels[50 * kWidth + 50]), kGreen);
    EXPECT_PRED2(near, rgbOf(shot.pixels[50 * kWidth + 150]), kBlack);
    EXPECT_EQ(shot.pixels[0] >> 24, 0xFFu) << "screenshots are opaque";
}

TEST_F(HeadlessScreen, AFrameIsShownInAWindowAndHeadlessOnlyWhenDrawnAllScreenshotOrRecorded)
{
    struct Case {
        const char* name;
        bool drawAll;
        // One case lists its frames out of order, as the answer must not depend on the list being
        // sorted.
        std::vector<int> screenshots;
        bool recorder;
        std::vector<bool> shown; // frames 0 to 3
    };
    const Case cases[] = {
        {"plain", false, {}, false, {false, false, false, false}},
        {"every frame", true, {}, false, {true, true, true, true}},
        {"screenshots 2 and 3", false, {3, 2}, false, {false, false, true, true}},
        {"recorder on", false, {}, true, {true, true, true, true}},
    };
    for (const Case& c : cases) {
        RunOptions options;
        options.drawAll = c.drawAll;
        options.screenshotFrames = c.screenshots;
        options.screenshotDir = folder.path("");
        open(options);
        if (c.recorder)
            StartDrawRecording();
        for (std::size_t frame = 0; frame < c.shown.size(); ++frame) {
            // The question is asked before the flip and concerns the frame about to be presented,
            // whose number equals the count of frames presented so far.
            EXPECT_EQ(PresentedFrameCount(), static_cast<int>(frame));
            EXPECT_EQ(FrameWillBeShown(), c.shown[frame]) << c.name << ", frame " << frame;
            ASSERT_EQ(ProcessMessage(), 0);
            ASSERT_EQ(ScreenFlip(), 0);
        }
        // Called for every case, including those that never started the recorder, so that none
        // leaves it running for the next.
        StopDrawRecording();
        EXPECT_EQ(FrameWillBeShown(), c.drawAll) << c.name << ": frame 4 is in no list, the recorder is off";
    }
    // No window is opened here: passing default options to Configure is enough to change the
    // answer.
    session.reset();
    RunOptions windowed;
    Configure(windowed);
    EXPECT_TRUE(FrameWillBeShown()) << "a window shows every frame";
}

TEST_F(HeadlessScreen, ClearingBlackensTheWholeScreenButKeepsTheModes)
{
    // Left on through the clear, to show two things: clearing is not itself blended, or the white
    // would only be halved, and it does not reset the mode, or the small box would come out pure
    // white instead of 128.
    SetDrawBlendMode(DX_BLENDMODE_ALPHA, 128);
    DrawBox(0, 0, kWidth, kHeight, GetColor(255, 255, 255), true);
    ASSERT_EQ(ClearDrawScreen(), 0);
    EXPECT_PRED2(near, at(640, 480), kBlack);
    DrawBox(0, 0, 10, 10, GetColor(255, 255, 255), true);
    EXPECT_PRED2(near, at(5, 5), (Rgb{128, 128, 128}));
    EXPECT_EQ(SetDrawScreen(DX_SCREEN_BACK), 0);
}

// --- Debug log, recorder ---

TEST_F(HeadlessScreen, PrintfDxAppendsFormattedText)
{
    // Calls are joined without a line break of their own, so the second text follows directly
    // after "(82)". The number is rounded to one decimal, 59.94 to 59.9, which already fills the
    // width of four.
    printfDx("異常が発生しました。\n%s\n%s(%d)", "message", "Looper::onSceneChanged", 82);
    printfDx("%04.1ffps", 59.94);
    EXPECT_EQ(DebugLogText(), "異常が発生しました。\nmessage\nLooper::onSceneChanged(82)59.9fps");
    EXPECT_EQ(ScreenFlip(), 0);
}

TEST_F(HeadlessScreen, TheRecorderKeepsEachDrawWithTheModesInForce)
{
    const int picture = LoadGraph(solidPng("white.png", 8, 8, 0xFFFFFFFF));
    const int mask = LoadMask(solidPng("mask.png", 8, 8, 0xFF000000));
    // Made before recording starts, as the last draw is made after it stops; neither may appear in
    // the list.
    DrawGraph(0, 0, picture, true);
    StartDrawRecording();
    SetDrawBlendMode(DX_BLENDMODE_ALPHA, 100);
    SetDrawMode(DX_DRAWMODE_BILINEAR);
    DrawRotaGraphF(1.5f, 2.5f, 1.0, 0.25, picture, true);
    SetDrawBlendMode(DX_BLENDMODE_NOBLEND, 0);
    CreateMaskScreen();
    DrawMask(3, 4, mask, DX_MASKTRANS_NONE);
    DrawBox(1, 2, 3, 4, GetColor(1, 2, 3), false);
    DeleteMaskScreen();
    DrawRotaGraph2F(1, 2, 3, 4, 0.5, 0.125, -1, false, true);
    StopDrawRecording();
    DrawGraph(0, 0, picture, true);

    const auto& calls = RecordedDrawCalls();
    // Only the draws and the mask draw count as calls. Setting modes and creating or deleting the
    // mask screen show up just in the fields of the calls that follow.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].operation, "DrawRotaGraphF");
    // Position, scale and angle come first, then the transparency and turn flags as 1 or 0.
    EXPECT_EQ(calls[0].args, (std::vector<double>{1.5, 2.5, 1.0, 0.25, 1.0, 0.0}));
    EXPECT_EQ(calls[0].handle, picture);
    EXPECT_EQ(calls[0].blendMode, DX_BLENDMODE_ALPHA);
    EXPECT_EQ(calls[0].blendParam, 100);
    EXPECT_EQ(calls[0].drawMode, DX_DRAWMODE_BILINEAR);
    EXPECT_FALSE(calls[0].masked);
    EXPECT_EQ(calls[1].operation, "DrawMask");
    EXPECT_EQ(calls[1].handle, mask);
    EXPECT_EQ(calls[2].operation, "DrawBox");
    // The colour is stored as one number, 0x010203 for GetColor(1, 2, 3), and the final 0 says
    // that the box is an outline.
    EXPECT_EQ(calls[2].args, (std::vector<double>{1, 2, 3, 4, 0x010203, 0}));
    EXPECT_EQ(calls[2].blendMode, DX_BLENDMODE_NOBLEND);
    // Set because the mask screen existed when the box was drawn; the last call came after its
    // deletion and is not masked.
    EXPECT_TRUE(calls[2].masked);
    EXPECT_EQ(calls[3].operation, "DrawRotaGraph2F");
    EXPECT_EQ(calls[3].args, (std::vector<double>{1, 2, 3, 4, 0.5, 0.125, 0, 1}));
    EXPECT_EQ(calls[3].handle, -1) << "a call on a failed handle is recorded as made";
    EXPECT_FALSE(calls[3].masked);
    // Stopping leaves the recorded calls readable, so emptying the list is a step of its own.
    ClearRecordedDrawCalls();
    EXPECT_TRUE(RecordedDrawCalls().empty());
}

// Where the game puts its window when no window manager does: fullscreen covers the whole display (the
// letterbox then keeps 4:3 inside it), out of fullscreen the window takes its size again, centred, on
// whichever display it is on.
TEST(UnmanagedWindow, FullscreenCoversTheDisplayAndAWindowIsCentredOnIt)
{
    struct Case {
        bool fullscreen;
        SDL_Rect display;
        int width, height;
        SDL_Rect place;
    };
    // A window is placed at the display's origin plus half the space left over: (1920 - 1024) / 2
    // = 448 and (1080 - 768) / 2 = 156. On the second display x is 1920 + (2560 - 640) / 2 = 2880.
    // In fullscreen the window's own size plays no part.
    const Case cases[] = {
        {true, {0, 0, 1920, 1080}, 1024, 768, {0, 0, 1920, 1080}},
        {false, {0, 0, 1920, 1080}, 1024, 768, {448, 156, 1024, 768}},
        {false, {0, 0, 1920, 1080}, 1280, 960, {320, 60, 1280, 960}},
        {true, {1920, 0, 2560, 1440}, 640, 480, {1920, 0, 2560, 1440}},
        {false, {1920, 0, 2560, 1440}, 640, 480, {2880, 480, 640, 480}},
        // A display smaller than the window: centred all the same, overhanging both sides.
        {false, {0, 0, 1024, 768}, 1280, 960, {-128, -96, 1280, 960}},
    };
    for (const Case& c : cases) {
        const SDL_Rect place =
            platform::internal::unmanagedWindowPlace(c.fullscreen, c.display, c.width, c.height);
        // SDL_Rect is a plain C struct without a comparison, so its four numbers are compared as
        // vectors, which are also printed when they differ.
        EXPECT_EQ(std::vector<int>({place.x, place.y, place.w, place.h}),
                  std::vector<int>({c.place.x, c.place.y, c.place.w, c.place.h}))
            << c.fullscreen << " on " << c.display.w << "x" << c.display.h;
    }
}

} // namespace
