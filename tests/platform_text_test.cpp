/*
 * Tests fonts and text drawing: measuring, choosing a face, registering fonts from memory,
 * caching, colours, blending, scaling and the recording of draw calls. Most checks on looks draw
 * text, read the back buffer and reduce an area of it to its lit pixels and their bounding box,
 * which is then compared with measured widths, expected colours or a second drawing. One headless
 * session serves the whole suite. The blend mode and the screen are reset before each test, but
 * the size and type of the default font and the registered fonts are session state that carries
 * over.
 */
#include "platform/frame/Frame.h"
#include "platform/system/Handle.h"
#include "platform/system/Runtime.h"
#include "platform/system/System.h"
#include "platform/text/Text.h"
#include "platform/text/internal/FontCacheCounter.h"
#include "platform/video/DrawRecord.h"
#include "platform/video/Graphics.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace
{

using platform::CreateFontToHandle;
using platform::DX_FONTTYPE_ANTIALIASING_4X4;
using platform::DX_FONTTYPE_ANTIALIASING_EDGE_4X4;
using platform::DX_FONTTYPE_EDGE;
using platform::DX_FONTTYPE_NORMAL;
using platform::GetDrawStringWidthToHandle;

// inkIn also uses this as the row length of the back buffer, so it must match the session's real
// screen width.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 960;

int widthIn(int font, const std::string& text)
{
    // The length is counted in bytes, not characters, so text.size() covers the whole string even
    // when it holds Japanese.
    return GetDrawStringWidthToHandle(text, static_cast<int>(text.size()), font);
}

// A rectangle of the back buffer.
struct Area {
    int left;
    int top;
    // Right and bottom are exclusive: inkIn stops one pixel before them.
    int right;
    int bottom;
};

// The lit pixels of an area of the back buffer, and the box around them.
struct Ink {
    std::vector<unsigned int> pixels;
    // The box starts inside out, so the first lit pixel sets all four sides. With no lit pixel it
    // stays that way and width() gives -1 - 1280 + 1 = -1280, which is why tests check that pixels
    // is not empty.
    int left = kScreenWidth;
    int top = kScreenHeight;
    int right = -1;
    int bottom = -1;

    // Left and right are both lit columns, hence the + 1: ink in columns 100 to 109 is 10 wide.
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

// Counts as ink whatever differs from the background, which is black unless the caller painted
// something else first. The area must lie within the screen, since the index into the buffer is
// not clipped.
Ink inkIn(const Area& area, unsigned int background = 0)
{
    const std::vector<unsigned int> screen = platform::ReadBackBuffer();
    Ink ink;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            // The top byte is masked off so that only the three colour bytes are compared with the
            // background.
            const unsigned int pixel = screen[static_cast<std::size_t>(y * kScreenWidth + x)] & 0xFFFFFF;
            if (pixel == background)
                continue;
            ink.pixels.push_back(pixel);
            ink.left = std::min(ink.left, x);
            ink.top = std::min(ink.top, y);
            ink.right = std::max(ink.right, x);
            ink.bottom = std::max(ink.bottom, y);
        }
    return ink;
}

int red(unsigned int pixel)
{
    // Pixels are laid out as 0xRRGGBB; green and blue below take the next two bytes down.
    return static_cast<int>((pixel >> 16) & 0xFF);
}

int green(unsigned int pixel)
{
    return static_cast<int>((pixel >> 8) & 0xFF);
}

int blue(unsigned int pixel)
{
    return static_cast<int>(pixel & 0xFF);
}

int maxRed(const Ink& ink)
{
    // Starting from 0 makes the result 0 for an empty Ink, so callers rule that out before they
    // compare.
    int most = 0;
    for (unsigned int pixel : ink.pixels)
        most = std::max(most, red(pixel));
    return most;
}

// A font file of the system with its names, to register from memory.
struct FontFile {
    std::string path;
    std::string family;
    std::string style;
};

// A font the project's setup installs (fonts-comfortaa), or failing that one most systems have.
const FontFile* systemFontFile()
{
    // Static, because the function hands out a pointer to one of the entries. The first path that
    // exists wins, and null tells the test that neither font is installed.
    static const FontFile candidates[] = {
        {"/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf", "Comfortaa", "Regular"},
        {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "DejaVu Sans", "Book"},
    };
    for (const FontFile& file : candidates)
        if (std::filesystem::exists(file.path))
            return &file;
    return nullptr;
}

std::vector<char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector rather than an error, so callers that
    // need the contents have to check the size.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class PlatformTextTest : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        platform::RunOptions options;
        // The tests clear, draw and read back frames that no screenshot looks at.
        options.drawAll = true;
        session.emplace(options);
        ASSERT_TRUE(session->started());
    }

    static void TearDownTestSuite() { session.reset(); }

    void SetUp() override
    {
        // A test that stops early on a failed ASSERT may leave its blend mode set, which would
        // tint the next test's text.
        platform::SetDrawBlendMode(platform::DX_BLENDMODE_NOBLEND, 0);
        platform::ClearDrawScreen();
    }

    // Set anew for each test object. These are built after SetUpTestSuite, so GetColor runs with
    // the session already started.
    const unsigned int white = platform::GetColor(255, 255, 255);
    static inline std::optional<testsupport::HeadlessSession> session;
};

TEST_F(PlatformTextTest, WidthsGrowWithTheSize)
{
    const std::string text = "Zキーを押してゲームを開始します";
    // Starting from 0 also demands that the smallest size has a positive width.
    int previous = 0;
    for (int size : {2, 4, 8, 16, 24, 32, 40, 48, 56, 64}) {
        const int font = CreateFontToHandle("", size, 0, DX_FONTTYPE_ANTIALIASING_EDGE_4X4);
        ASSERT_NE(font, -1) << size;
        const int width = widthIn(font, text);
        EXPECT_GT(width, previous) << "size " << size;
        previous = width;
    }
    platform::SetFontSize(16);
    const int small = platform::GetDrawStringWidth(text, static_cast<int>(text.size()));
    platform::SetFontSize(32);
    const int large = platform::GetDrawStringWidth(text, static_cast<int>(text.size()));
    EXPECT_GT(small, 0);
    // Doubling the size should about double the width; asking only for more than one and a half
    // times leaves room for rounding to whole pixels.
    EXPECT_GT(large, small * 3 / 2);
}

TEST_F(PlatformTextTest, WidthsMeasureTheGivenBytesWithoutHalfCharacters)
{
    const int font = CreateFontToHandle("", 24, 0, DX_FONTTYPE_ANTIALIASING_4X4);
    struct Case {
        std::string text;
        int byteLength;
        std::string measured;
    };
    // The kanji take three bytes each in UTF-8. Eight bytes of the second text are therefore two
    // characters and two bytes of a third, and the broken third must add nothing. The "%d％" row
    // shows that this call does no formatting, and 100 for "abc" that a length past the end
    // measures the whole text.
    const Case cases[] = {
        {"ABCDEF", 3, "ABC"}, {"到達ステージ", 6, "到達"}, {"到達ステージ", 8, "到達"},
        {"%d％", 5, "%d％"},  {"abc", 100, "abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetDrawStringWidthToHandle(c.text, c.byteLength, font), widthIn(font, c.measured))
            << c.text << " / " << c.byteLength;
    EXPECT_EQ(GetDrawStringWidthToHandle("abc", 0, font), 0);
    EXPECT_EQ(platform::GetDrawFormatStringWidthToHandle(font, "Lv%d", 12), widthIn(font, "Lv12"));
}

TEST_F(PlatformTextTest, UnknownFaceFallsBackToTheDefaultFace)
{
    const int unknown = CreateFontToHandle("No Such Face Anywhere", 24, 0, DX_FONTTYPE_ANTIALIASING_4X4);
    const int standard = CreateFontToHandle("", 24, 0, DX_FONTTYPE_ANTIALIASING_4X4);
    ASSERT_NE(unknown, -1);
    // Equal widths for Latin, digits and Japanese show that the same face stands behind both
    // handles.
    for (const std::string text : {"Hello, world", "No.12", "到達ステージは Lv3 です"})
        EXPECT_EQ(widthIn(unknown, text), widthIn(standard, text)) << text;

    std::string unknownName;
    std::string standardName;
    int size = 0;
    // -1 is neither of the expected values, so the checks below can pass only if the call really
    // wrote thick and type.
    int thick = -1;
    int type = -1;
    EXPECT_EQ(platform::GetFontStateToHandle(&unknownName, &size, &thick, unknown, &type), 0);
    // Outputs that are not wanted may be null, and the type may be left out.
    EXPECT_EQ(platform::GetFontStateToHandle(&standardName, nullptr, nullptr, standard), 0);
    EXPECT_FALSE(standardName.empty());
    // The handle reports the face in use, not the name that was asked for.
    EXPECT_EQ(unknownName, standardName);
    EXPECT_EQ(size, 24);
    EXPECT_EQ(thick, 0);
    EXPECT_EQ(type, DX_FONTTYPE_ANTIALIASING_4X4);
}

TEST_F(PlatformTextTest, FontRegisteredFromMemoryIsFoundByFamilyAndByFamilyStyle)
{
    const FontFile* file = systemFontFile();
    ASSERT_NE(file, nullptr) << "needs fonts-comfortaa or fonts-dejavu-core";
    const std::string text = "Stage 10 / Lives 4";
    // For example "Comfortaa_Regular" or "DejaVu Sans_Book".
    const std::string familyStyle = file->family + "_" + file->style;
    const int standard = CreateFontToHandle("", 32, 0, DX_FONTTYPE_ANTIALIASING_4X4);
    // Before registering, the "Family_Style" name is unknown and gives the default face.
    const int before = CreateFontToHandle(familyStyle, 32, 0, DX_FONTTYPE_ANTIALIASING_4X4);
    // This holds only while the face is unregistered, so no earlier test in the same session may
    // register this file.
    ASSERT_EQ(widthIn(before, text), widthIn(standard, text));

    std::vector<char> bytes = readFile(file->path);
    std::uint32_t count = 0;
    EXPECT_NE(platform::AddFontMemResourceEx(bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr,
                                             &count),
              0u);
    EXPECT_EQ(count, 1u);
    // The caller's bytes may go; the registration keeps its own.
    std::fill(bytes.begin(), bytes.end(), 0);
    bytes.clear();

    const int byStyle = CreateFontToHandle(familyStyle, 32, 0, DX_FONTTYPE_ANTIALIASING_4X4);
    const int byFamily = CreateFontToHandle(file->family, 32, 0, DX_FONTTYPE_ANTIALIASING_4X4);
    ASSERT_NE(byStyle, -1);
    EXPECT_EQ(widthIn(byStyle, text), widthIn(byFamily, text));
    // A width unlike the default face's shows that the name was found this time and did not fall
    // back again.
    EXPECT_NE(widthIn(byStyle, text), widthIn(standard, text));
    std::string name;
    platform::GetFontStateToHandle(&name, nullptr, nullptr, byStyle);
    EXPECT_EQ(name, familyStyle);

    EXPECT_EQ(platform::DrawStringToHandle(100, 100, text, white, byStyle), 0);
    const Ink ink = inkIn({100, 100, 700, 160});
    EXPECT_FALSE(ink.pixels.empty());
    // Measured widths can include a little blank space beside the outer letters, so the ink may
    // differ from them by a few pixels.
    EXPECT_NEAR(ink.width(), widthIn(byStyle, text), 3);
}

TEST_F(PlatformTextTest, BytesThatAreNoFontAreNotRegistered)
{
    const FontFile* file = systemFontFile();
    ASSERT_NE(file, nullptr) << "needs fonts-comfortaa or fonts-dejavu-core";
    const std::vector<char> garbage(2048, 'x');
    // The start of a real font: its table directory without the tables.
    std::vector<char> truncated = readFile(file->path);
    // Also catches a file that could not be read, which readFile returns as empty. Without this,
    // resize would fill up with zeros and the test would no longer use a real font's start.
    ASSERT_GT(truncated.size(), 64u);
    truncated.resize(64);
    struct Case {
        const void* data;
        std::uint32_t size;
    };
    // Besides the two kinds of bad bytes, a good pointer with size 0 and a null pointer with a
    // size must both be refused.
    const Case cases[] = {
        {garbage.data(), static_cast<std::uint32_t>(garbage.size())},
        {truncated.data(), static_cast<std::uint32_t>(truncated.size())},
        {garbage.data(), 0},
        {nullptr, 100},
    };
    for (const Case& c : cases) {
        // The count starts at 99 so that 0 afterwards proves it is written on failure too.
        std::uint32_t count = 99;
        EXPECT_EQ(platform::AddFontMemResourceEx(c.data, c.size, nullptr, &count), 0u) << c.size;
        EXPECT_EQ(count, 0u);
    }
}

TEST_F(PlatformTextTest, SameTextInTheSameFontIsRasterisedOnce)
{
    const int font = CreateFontToHandle("", 20, 0, DX_FONTTYPE_ANTIALIASING_EDGE_4X4);
    // The counter runs on across the session, so the test compares against this starting value,
    // not against fixed totals.
    const int start = platform::internal::textRasterisationCount();
    platform::DrawStringToHandle(10, 10, "キャッシュ 1", white, font);
    EXPECT_EQ(platform::internal::textRasterisationCount(), start + 1);
    // Other places and colours reuse the rasterised string.
    platform::DrawStringToHandle(300, 40, "キャッシュ 1", platform::GetColor(255, 0, 0), font,
                                 platform::GetColor(0, 0, 255));
    // Formats to the same "キャッシュ 1", so the cache has to go by the finished text and not by the
    // format string. The scaled draw after it must not rasterise again either.
    platform::DrawFormatStringToHandle(20, 80, white, font, "キャッシュ %d", 1);
    platform::DrawExtendStringFToHandle(20.5f, 120.0f, 1.5, 1.5, "キャッシュ 1", white, font);
    EXPECT_EQ(platform::internal::textRasterisationCount(), start + 1);

    platform::DrawFormatStringToHandle(20, 200, white, font, "キャッシュ %d", 2);
    const int other = CreateFontToHandle("", 21, 0, DX_FONTTYPE_ANTIALIASING_EDGE_4X4);
    platform::DrawStringToHandle(10, 300, "キャッシュ 1", white, other);
    // Two more since the last check: a new text in the same font, and the old text in a font one
    // size larger.
    EXPECT_EQ(platform::internal::textRasterisationCount(), start + 3);

    // The default font caches the same way, whatever size was in force in between.
    platform::SetFontSize(16);
    platform::DrawFormatString(0, 0, white, "%04.1ffps", 60.0);
    platform::SetFontSize(32);
    platform::DrawString(0, 400, "Zキー", white);
    platform::SetFontSize(16);
    // Draws "60.0fps" at size 16 for the second time. Only that text's first draw and "Zキー" at
    // size 32 count, which makes five; a cache emptied by SetFontSize would give six.
    platform::DrawFormatString(0, 0, white, "%04.1ffps", 60.0);
    EXPECT_EQ(platform::internal::textRasterisationCount(), start + 5);
}

TEST_F(PlatformTextTest, LettersTakeTheColourAndTheEdgeTheEdgeColour)
{
    const unsigned int redColour = platform::GetColor(255, 0, 0);
    const unsigned int greenColour = platform::GetColor(0, 255, 0);
    // Counts only nearly pure red and nearly pure green. Smoothed pixels between letter, edge and
    // background fall into neither, so the limits below ask for a minimum and not an exact number.
    auto countRedAndGreen = [](const Ink& ink) {
        int reds = 0;
        int greens = 0;
        for (unsigned int pixel : ink.pixels) {
            reds += red(pixel) > 200 && green(pixel) < 50 && blue(pixel) < 50;
            greens += green(pixel) > 200 && red(pixel) < 50 && blue(pixel) < 50;
        }
        return std::pair{reds, greens};
    };
    for (int type : {DX_FONTTYPE_EDGE, DX_FONTTYPE_ANTIALIASING_EDGE_4X4}) {
        platform::ClearDrawScreen();
        const int font = CreateFontToHandle("", 48, 0, type);
        platform::DrawStringToHandle(100, 100, "MW線", redColour, font, greenColour);
        // The area starts 20 pixels before the text's place, so an edge that reaches outside it is
        // still counted.
        const auto [reds, greens] = countRedAndGreen(inkIn({80, 80, 400, 200}));
        EXPECT_GT(reds, 100) << type;
        EXPECT_GT(greens, 100) << type;
    }
    for (int type : {DX_FONTTYPE_NORMAL, DX_FONTTYPE_ANTIALIASING_4X4}) {
        platform::ClearDrawScreen();
        const int font = CreateFontToHandle("", 48, 0, type);
        platform::DrawStringToHandle(100, 100, "MW線", redColour, font, greenColour);
        const auto [reds, greens] = countRedAndGreen(inkIn({80, 80, 400, 200}));
        EXPECT_GT(reds, 100) << type;
        // A font type without an edge must ignore the edge colour it is given, down to the last
        // pixel.
        EXPECT_EQ(greens, 0) << type;
    }
    // The default font takes its edge from ChangeFontType.
    platform::ClearDrawScreen();
    platform::SetFontSize(32);
    platform::ChangeFontType(DX_FONTTYPE_EDGE);
    platform::DrawString(100, 300, "Zキー", redColour, greenColour);
    EXPECT_GT(countRedAndGreen(inkIn({80, 280, 400, 360})).second, 50);
    // The type belongs to the shared default font, so it is put back for the tests that follow.
    platform::ChangeFontType(DX_FONTTYPE_NORMAL);
}

TEST_F(PlatformTextTest, PlainTextIsCrispAndAntialiasedTextIsSmooth)
{
    // inkIn has already dropped the black background, so any pixel here that is not pure white is
    // a partly covered one.
    auto hasHalfTones = [](const Ink& ink) {
        return std::any_of(ink.pixels.begin(), ink.pixels.end(),
                           [](unsigned int pixel) { return pixel != 0xFFFFFF; });
    };
    const int plain = CreateFontToHandle("", 32, 0, DX_FONTTYPE_NORMAL);
    platform::DrawStringToHandle(100, 100, "あAg", white, plain);
    // The area begins 10 pixels left of and above the text, so that text placed too early would
    // show up in the box.
    const Ink crisp = inkIn({90, 90, 300, 160});
    ASSERT_FALSE(crisp.pixels.empty());
    EXPECT_FALSE(hasHalfTones(crisp));
    // Pixel-aligned: the box starts where the text was put, not a fraction beside it.
    EXPECT_GE(crisp.left, 100);
    EXPECT_GE(crisp.top, 100);

    const int smooth = CreateFontToHandle("", 32, 0, DX_FONTTYPE_ANTIALIASING_4X4);
    // Drawn 200 pixels lower, so both texts stay on the screen without entering each other's area.
    platform::DrawStringToHandle(100, 300, "あAg", white, smooth);
    EXPECT_TRUE(hasHalfTones(inkIn({90, 290, 300, 360})));
}

TEST_F(PlatformTextTest, TextHonoursTheBlendModeInForce)
{
    const int font = CreateFontToHandle("", 40, 0, DX_FONTTYPE_NORMAL);
    const unsigned int grey = platform::GetColor(100, 100, 100);
    struct Case {
        int blendMode;
        int blendParam;
        unsigned int colour;
        int expectedMaxRed;
    };
    // Expected red over the grey of 100: opaque white gives 255; alpha 128 gives 100 + 155 * 128 /
    // 255 = 177; adding a red of 100 gives 200. The brightest pixel is the one to compare, as
    // fully covered pixels take the complete blend.
    const Case cases[] = {
        {platform::DX_BLENDMODE_NOBLEND, 0, platform::GetColor(255, 255, 255), 255},
        {platform::DX_BLENDMODE_ALPHA, 128, platform::GetColor(255, 255, 255), 100 + (255 - 100) * 128 / 255},
        {platform::DX_BLENDMODE_ADD, 255, platform::GetColor(100, 0, 0), 200},
    };
    for (const Case& c : cases) {
        platform::SetDrawBlendMode(platform::DX_BLENDMODE_NOBLEND, 0);
        // The box is painted opaque before the case's mode is set, so every case blends over the
        // same grey and nothing of the one before remains.
        platform::DrawBox(0, 0, 400, 100, grey, true);
        platform::SetDrawBlendMode(c.blendMode, c.blendParam);
        platform::DrawStringToHandle(20, 20, "■MW", c.colour, font);
        platform::SetDrawBlendMode(platform::DX_BLENDMODE_NOBLEND, 0);
        // 0x646464 is the grey of 100 in each channel, so the ink is exactly the pixels that the
        // text changed.
        const Ink ink = inkIn({0, 0, 400, 100}, 0x646464);
        ASSERT_FALSE(ink.pixels.empty()) << c.blendMode;
        EXPECT_NEAR(maxRed(ink), c.expectedMaxRed, 3) << c.blendMode;
    }
}

TEST_F(PlatformTextTest, ExtendedTextCoversItsScaledSize)
{
    const int font = CreateFontToHandle("", 20, 0, DX_FONTTYPE_NORMAL);
    platform::DrawStringToHandle(100, 100, "WIDE線", white, font);
    // Read before the scaled text is drawn. The two areas do not overlap, so neither measurement
    // can pick up the other text.
    const Ink plain = inkIn({100, 100, 400, 160});
    platform::DrawExtendStringFToHandle(100.0f, 300.0f, 2.0, 3.0, "WIDE線", white, font);
    const Ink scaled = inkIn({100, 300, 700, 500});
    ASSERT_FALSE(plain.pixels.empty());
    EXPECT_NEAR(scaled.width(), plain.width() * 2, 3);
    EXPECT_NEAR(scaled.height(), plain.height() * 3, 4);
    // The gap between the text's place and its first lit column has to scale as well: 2 pixels
    // become 4.
    EXPECT_NEAR(scaled.left - 100, (plain.left - 100) * 2, 2);
}

TEST_F(PlatformTextTest, TextDrawsAreRecordedWithTheirPlaceTextAndFont)
{
    const int font = CreateFontToHandle("", 24, 0, DX_FONTTYPE_ANTIALIASING_4X4);
    platform::StartDrawRecording();
    // Drops calls recorded earlier, since the list is compared from its first entry on.
    platform::ClearRecordedDrawCalls();
    // An unusual blend setting, so that finding it in every record shows it was taken from the
    // state at the time of the call.
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_ALPHA, 77);
    platform::DrawStringToHandle(12, 34, "abc", white, font);
    platform::DrawFormatStringToHandle(5, 6, white, font, "Lv%d", 7);
    platform::DrawExtendStringFToHandle(1.5f, 2.5f, 1.25, 1.5, "名前", white, font);
    platform::DrawString(7, 8, "def", white);
    platform::DrawFormatString(0, 0, white, "%04.1ffps", 59.94);
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_NOBLEND, 0);
    const std::vector<platform::DrawCall> calls = platform::RecordedDrawCalls();
    platform::StopDrawRecording();

    struct Expected {
        const char* operation;
        std::vector<double> args;
        const char* text;
        int handle;
    };
    // Format calls are recorded with their finished text: "%04.1f" of 59.94 gives "59.9". Draws
    // with the default font carry -1 as the handle. The fractional arguments are exact in binary,
    // so comparing floats stored as doubles for equality works.
    const Expected expected[] = {
        {"DrawStringToHandle", {12, 34}, "abc", font},
        {"DrawFormatStringToHandle", {5, 6}, "Lv7", font},
        {"DrawExtendStringFToHandle", {1.5, 2.5, 1.25, 1.5}, "名前", font},
        {"DrawString", {7, 8}, "def", -1},
        {"DrawFormatString", {0, 0}, "59.9fps", -1},
    };
    // Stops the test on a mismatch, because the loop uses one index for both lists.
    ASSERT_EQ(calls.size(), std::size(expected));
    for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].operation, expected[i].operation);
        EXPECT_EQ(calls[i].args, expected[i].args) << expected[i].operation;
        EXPECT_EQ(calls[i].text, expected[i].text);
        EXPECT_EQ(calls[i].handle, expected[i].handle);
        EXPECT_EQ(calls[i].blendMode, platform::DX_BLENDMODE_ALPHA);
        EXPECT_EQ(calls[i].blendParam, 77);
    }
}

TEST_F(PlatformTextTest, TextDrawsAreRecordedWithTheirColoursAndTheFontInForce)
{
    const int edged = CreateFontToHandle("", 24, 0, DX_FONTTYPE_ANTIALIASING_EDGE_4X4);
    const int plain = CreateFontToHandle("", 40, 0, DX_FONTTYPE_ANTIALIASING_4X4);
    // These hide the helper functions of the same names for the rest of this test.
    const unsigned int red = platform::GetColor(255, 0, 0);
    const unsigned int green = platform::GetColor(0, 255, 0);
    const unsigned int blue = platform::GetColor(0, 0, 255);
    platform::StartDrawRecording();
    platform::ClearRecordedDrawCalls();
    platform::DrawStringToHandle(0, 0, "a", red, edged, green);
    platform::DrawFormatStringToHandle(0, 0, blue, plain, "%d", 1);
    platform::DrawExtendStringFToHandle(0, 0, 2.0, 2.0, "b", green, plain, red);
    // The default font as it stands at each call.
    platform::SetFontSize(32);
    platform::ChangeFontType(DX_FONTTYPE_EDGE);
    platform::DrawString(0, 0, "c", blue, red);
    // Only the size changes here; the edge type set before stays in force, so "d" is expected with
    // size 16 and the edge type.
    platform::SetFontSize(16);
    platform::DrawFormatString(0, 0, white, "%s", "d");
    platform::ChangeFontType(DX_FONTTYPE_NORMAL);
    platform::DrawString(0, 0, "e", red);
    const std::vector<platform::DrawCall> calls = platform::RecordedDrawCalls();
    platform::StopDrawRecording();

    struct Expected {
        unsigned int colour;
        unsigned int edgeColour;
        int fontSize;
        int fontType;
    };
    // A draw that names no edge colour is recorded with 0. One that names it keeps it even when
    // the font has no edge, as in the third row.
    const Expected expected[] = {
        {red, green, 24, DX_FONTTYPE_ANTIALIASING_EDGE_4X4},
        {blue, 0, 40, DX_FONTTYPE_ANTIALIASING_4X4},
        {green, red, 40, DX_FONTTYPE_ANTIALIASING_4X4},
        {blue, red, 32, DX_FONTTYPE_EDGE},
        {white, 0, 16, DX_FONTTYPE_EDGE},
        {red, 0, 16, DX_FONTTYPE_NORMAL},
    };
    ASSERT_EQ(calls.size(), std::size(expected));
    for (std::size_t i = 0; i < calls.size(); ++i) {
        // Names the call in every failure message of this pass, as the checks themselves print
        // only numbers.
        SCOPED_TRACE(calls[i].operation + " " + calls[i].text);
        EXPECT_EQ(calls[i].colour, expected[i].colour);
        EXPECT_EQ(calls[i].edgeColour, expected[i].edgeColour);
        EXPECT_EQ(calls[i].fontSize, expected[i].fontSize);
        EXPECT_EQ(calls[i].fontType, expected[i].fontType);
    }
}

TEST_F(PlatformTextTest, CallsOnFontsThatAreNotThereDoNothing)
{
    const int deleted = CreateFontToHandle("", 24, 0, DX_FONTTYPE_NORMAL);
    // From here on the handle is stale, and the loop below uses it as one of its bad handles.
    ASSERT_EQ(platform::DeleteFontToHandle(deleted), 0);
    // A font of the same look made after the deletion still draws.
    const int same = CreateFontToHandle("", 24, 0, DX_FONTTYPE_NORMAL);
    EXPECT_EQ(platform::DrawStringToHandle(100, 100, "ok", white, same), 0);
    EXPECT_FALSE(inkIn({100, 100, 200, 140}).pixels.empty());

    // Has the index of a live font but the kind of a graph, so it is refused only if the kind is
    // checked as well.
    const int graphKind = platform::makeHandle(platform::HandleKind::graph, platform::handleIndex(same));
    // Removes the "ok" text, so that the final check sees only what the refused calls might have
    // drawn.
    platform::ClearDrawScreen();
    for (int font : {-1, deleted, graphKind, same + 1000}) {
        EXPECT_EQ(platform::DrawStringToHandle(100, 100, "none", white, font), -1) << font;
        EXPECT_EQ(platform::DrawFormatStringToHandle(100, 100, white, font, "%d", 1), -1) << font;
        EXPECT_EQ(platform::DrawExtendStringFToHandle(100, 100, 2.0, 2.0, "none", white, font), -1) << font;
        // Measuring reports -1 for a bad font, which keeps it apart from the 0 that an empty
        // length gives.
        EXPECT_EQ(GetDrawStringWidthToHandle("none", 4, font), -1) << font;
        EXPECT_EQ(platform::GetDrawFormatStringWidthToHandle(font, "%d", 1), -1) << font;
        EXPECT_EQ(platform::GetFontStateToHandle(nullptr, nullptr, nullptr, font), -1) << font;
        // For the deleted handle this is a second deletion, which must fail and not reach the live
        // font of the same look.
        EXPECT_EQ(platform::DeleteFontToHandle(font), -1) << font;
    }
    // The whole screen is searched, because a refused call must leave no pixel anywhere, not just
    // at the text's place.
    EXPECT_TRUE(inkIn({0, 0, kScreenWidth, kScreenHeight}).pixels.empty());
}

} // namespace
