// The picture registries: the opaque-run scan, registered sizes and radii, and which file each member holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "resource/Image.h"
#include "resource/ImageBullet.h"
#include "resource/ImageElement.h"
#include "resource/ImageOutline.h"
#include "resource/Size.h"
#include "support/AudioFixtures.h"
#include "support/HeadlessSession.h"
#include "support/PngFixtures.h"

namespace
{

// Draws small PNGs whose alpha is known pixel by pixel, then checks which opaque runs the scan
// finds in them and what the registered picture elements keep. The scan tests each write into a
// temporary folder of their own. The registry tests share one game folder, filled before the first
// of them runs, in which a picture's width encodes its position in the path list. A wrong or
// swapped path therefore shows up as a wrong run end, and the path lists must keep the same order
// as the members they are compared with.
const auto* const program = testsupport::ProgramSession::install();

using Span = std::tuple<int, int, int, int>;

// Copies the coordinates out as (x1, y1, x2, y2), because comparing the shared pointers themselves
// would compare addresses. Order is kept, so a test also fixes the order in which runs are
// reported.
std::vector<Span> runsOf(const std::vector<std::shared_ptr<LineSegment>>& segments)
{
    std::vector<Span> runs;
    for (const auto& segment : segments)
        runs.emplace_back(segment->x1, segment->y1, segment->x2, segment->y2);
    return runs;
}

// Writes a white PNG whose pixel (x, y) has the alpha the function gives, creating its folders.
bool writeAlphaPng(const std::filesystem::path& path, int width, int height,
                   const std::function<int(int, int)>& alphaAt)
{
    // Creates the missing parents as well and accepts folders that exist already, so many pictures
    // can share one deep path.
    std::filesystem::create_directories(path.parent_path());
    // The pixel word has alpha in its top byte and white below it: alpha 201 gives 0xC9FFFFFF. The
    // function must answer 0 to 255, as larger values lose their high bits in the shift.
    return testsupport::writePng(path.string(), width, height, [&alphaAt](int x, int y) {
        return (static_cast<std::uint32_t>(alphaAt(x, y)) << 24) | 0xFFFFFFu;
    });
}

// Both ends are included, so within(x, 7, 9) covers three pixels.
bool within(int x, int first, int last)
{
    return x >= first && x <= last;
}

class OutlineScan : public ::testing::Test
{
  protected:
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failed
    // write the test goes on with the path and fails again at the scan.
    std::filesystem::path picture(const std::string& name, int width, int height,
                                  const std::function<int(int, int)>& alphaAt)
    {
        const auto path = folder.path() / name;
        EXPECT_TRUE(writeAlphaPng(path, width, height, alphaAt));
        return path;
    }

    // A new fixture object is made for each test, so file names may repeat between tests without
    // clashing.
    fixtures::TempFolder folder;
};

// A run needs at least two neighbouring pixels with alpha above 200. The lone pixels at x = 4 in
// row 1, x = 9 in row 2 and x = 0 in row 8 therefore leave no entry.
TEST_F(OutlineScan, RowsYieldTheirMaximalRunsOfWellOpaquePixels)
{
    // 10 pixels wide, one division: columns 0..9 are scanned (lastX = 9).
    const auto path = picture("rows.png", 10, 9, [](int x, int y) {
        switch (y) {
        case 0:
            return 255; // full row
        case 1:
            return x == 4 ? 255 : 0; // a single pixel
        case 2:
            return x == 9 ? 255 : 0; // only the last column
        case 3:
            return within(x, 7, 9) ? 255 : 0; // a run ending at the last column
        case 4:
            return within(x, 1, 2) || within(x, 5, 6) ? 255 : 0;
        case 5:
            return 200; // alpha 200 is not opaque
        case 6:
            return within(x, 2, 3) ? 201 : 0; // alpha 201 is
        case 7:
            return 0; // empty row
        default:
            return x == 0 || within(x, 2, 3) ? 255 : 0; // a single pixel, then a run
        }
    });

    // Runs come row by row from the top and left to right within a row, as the two of row 4 show.
    // The run of row 3 ends with the picture, so it has to be closed without a transparent pixel
    // after it.
    const std::vector<Span> expected = {{0, 0, 9, 0}, {7, 3, 9, 3}, {1, 4, 2, 4},
                                        {5, 4, 6, 4}, {2, 6, 3, 6}, {2, 8, 3, 8}};
    EXPECT_EQ(runsOf(scanOpaqueRuns(path.string(), 1)), expected);
}

// The sheet is 128 pixels wide, so an eighth of it is 16. Row 1 is opaque only from x = 16 and
// yields nothing, while the run 14..20 of row 2 is cut to 14..15.
TEST_F(OutlineScan, ASheetIsScannedOverItsFirstImageOnly)
{
    // 8 images of 16 pixels: only columns 0..15 count, whatever the other images hold.
    const auto path = picture("sheet.png", 8 * 16, 3, [](int x, int y) {
        switch (y) {
        case 0:
            return 255;
        case 1:
            return x >= 16 ? 255 : 0;
        default:
            return within(x, 14, 20) ? 255 : 0;
        }
    });
    // The file is only 3 rows high although the size says 16, so the runs follow the file's rows
    // and not the registered height.
    const ImageBulletElementEx sheet(path.string(), Size(16, 16));

    const std::vector<Span> expected = {{0, 0, 15, 0}, {14, 2, 15, 2}};
    EXPECT_EQ(runsOf(sheet.segments), expected);
}

TEST_F(OutlineScan, APictureNarrowerThanItsDivisionCountHasNoRuns)
{
    // An eighth of 5 pixels is less than one column. The second scan, with one division, finds a
    // run in each of the 4 rows, which shows that the first came back empty because of the
    // division count and not an unreadable file.
    const auto path = picture("narrow.png", 5, 4, [](int, int) { return 255; });
    EXPECT_TRUE(scanOpaqueRuns(path.string(), 8).empty());
    EXPECT_EQ(scanOpaqueRuns(path.string(), 1).size(), 4u);
}

TEST_F(OutlineScan, AMissingFileGivesNoRunsAndNoHandle)
{
    // A size that is passed in is kept even when the file cannot be loaded; without one, the size
    // pointer stays null, so code that reads it has to check first.
    const ImageElementEx sized((folder.path() / "missing.png").string(), Size(30, 40));
    EXPECT_TRUE(sized.segments.empty());
    EXPECT_EQ(sized.handle, -1);
    ASSERT_NE(sized.size, nullptr);
    EXPECT_EQ(sized.size->width, 30);

    const ImageElementEx unsized((folder.path() / "missing.png").string());
    EXPECT_EQ(unsized.size, nullptr);
}

TEST(Size, DiagonalAndRadiusFollowTheSides)
{
    struct Case {
        int width;
        int height;
        float radius;
    };
    // The radius is half the diagonal: 300 by 300 gives 424.264 / 2 = 212.132.
    for (const Case& c : {Case{300, 300, 212.132f}, Case{400, 300, 250.0f}, Case{400, 400, 282.843f},
                          Case{16, 16, 11.3137f}}) {
        const Size size(c.width, c.height);
        EXPECT_NEAR(size.radius, c.radius, 0.001f) << c.width << " x " << c.height;
        EXPECT_FLOAT_EQ(size.diagonal, 2.0f * size.radius);
    }
    // Exact comparison works here because 300, 400 and 500 form a right triangle, so the root is a
    // whole number and half of it is exactly 250.
    EXPECT_EQ(Size(400, 300).radius, 250.0f);
}

// A game folder in which every registered picture is a distinct fixture: file number k is k + 2 pixels
// wide and fully opaque, so its single run ends at column k + 1 and tells which file a member holds.
class Registries : public ::testing::Test
{
  protected:
    // The position in this list is the file number: the 23 body pictures take 0 to 22, title.png
    // is 23 and MagicLine.png is 42. 02.png stands before 01.png because boss[0] holds it.
    static std::vector<std::string> imagePaths()
    {
        std::vector<std::string> paths;
        const std::string body = "dat/image/player/body/";
        for (const char* name : {"seishi1", "seishi2", "seishi3", "hidari2-1", "hidari2-2", "hidari2-3",
                                 "migi2-1", "migi2-2", "migi2-3", "shita2-1",  "shita2-2",  "shita2-3",
                                 "ue2-1",   "ue2-2",   "ue2-3",   "hidari1-1", "hidari1-2", "hidari1-3",
                                 "migi1-1", "migi1-2", "migi1-3", "shita1",    "ue1"})
            paths.push_back(body + name + ".png");
        for (const char* path : {"dat/image/board/title.png",
                                 "dat/image/boss/02.png",
                                 "dat/image/boss/01.png",
                                 "dat/image/boss/hpRing.png",
                                 "dat/image/boss/hpRingBackSpell.png",
                                 "dat/image/player/hitMark.png",
                                 "dat/image/board/Stock.png",
                                 "dat/image/board/Gear1.png",
                                 "dat/image/board/Gear2.png",
                                 "dat/image/board/Gear3.png",
                                 "dat/image/board/Gear4.png",
                                 "dat/image/board/Message.png",
                                 "dat/image/board/MagicCircle1A.png",
                                 "dat/image/board/MagicCircle1B.png",
                                 "dat/image/board/MagicCircle1C.png",
                                 "dat/image/board/MagicCircle2A.png",
                                 "dat/image/board/MagicCircle2B.png",
                                 "dat/image/board/MagicCircle2C.png",
                                 "dat/image/effect/belka400.png",
                                 "dat/image/board/MagicLine.png"})
            paths.push_back(path);
        return paths;
    }

    // Position k here is the index in ImageBullet's sheets and in the size table of the sheet
    // test, so all three must change together.
    static std::vector<std::string> sheetPaths()
    {
        return {"dat/image/bullet/00.small.png",      "dat/image/bullet/01.barrier.png",
                "dat/image/bullet/02.sparkSmall.png", "dat/image/bullet/03.kome.png",
                "dat/image/bullet/04.umaibo.png",     "dat/image/bullet/05.sparkBig.png",
                "dat/image/bullet/06.kodama.png",     "dat/image/bullet/07.yosei.png",
                "dat/image/bullet/08.ring.png",       "dat/image/bullet/09.ame.png",
                "dat/image/bullet/10.tama.png",       "dat/image/bullet/11.odama.png",
                "dat/image/bullet/12.laser.png",      "dat/image/bullet/13.ofuda.png",
                "dat/image/bullet/14.star.png",       "dat/image/bullet/15.rain.png",
                "dat/image/bullet/16.rainbow.png",    "dat/image/bullet/17.bkumaibo.png",
                "dat/image/bullet/18.moon.png",       "dat/image/bullet/19.UmaiboSmall.png"};
    }

    // Builds the fixtures and loads both registries from them (once per test program).
    static void SetUpTestSuite()
    {
        // Static, so the folder outlives this function and the pictures remain on disk while the
        // tests run.
        static fixtures::TempFolder game;
        const auto paths = imagePaths();
        // Widths start at 2 because a single opaque pixel is not a run, and the first file would
        // then have no number to read back.
        for (std::size_t k = 0; k < paths.size(); ++k)
            ASSERT_TRUE(writeAlphaPng(game.path() / paths[k], static_cast<int>(k) + 2, 1,
                                      [](int, int) { return 255; }));
        const auto sheets = sheetPaths();
        // Only an eighth of a sheet is scanned, so the width is multiplied by 8 to leave k + 2
        // columns in the first image: sheet 0 is 16 pixels wide and its run ends at column 1.
        for (std::size_t k = 0; k < sheets.size(); ++k)
            ASSERT_TRUE(writeAlphaPng(game.path() / sheets[k], 8 * (static_cast<int>(k) + 2), 1,
                                      [](int, int) { return 255; }));

        // The registered paths are relative, so the game folder has to be the working directory
        // when the registries are first asked for and load their files.
        const fixtures::WorkingDirectory inGame(game.path());
        Image::getInstance();
        ImageBullet::getInstance();
    }

    // Undoes the width code: file 4 is 6 pixels wide, its run ends at column 5, and 5 - 1 = 4. A
    // null element, or one without exactly one run, gives -1, which matches no file.
    static int fileNumber(const std::shared_ptr<ImageElementEx>& element)
    {
        if (!element || element->segments.size() != 1)
            return -1;
        return element->segments[0]->x2 - 1;
    }
};

TEST_F(Registries, EveryImageMemberHoldsItsFile)
{
    const Image& image = Image::getInstance();
    // The members are gathered in the order of imagePaths(), since position is all that ties a
    // member to its file. A new picture needs an entry at the same place in both.
    std::vector<std::shared_ptr<ImageElementEx>> members(image.body.begin(), image.body.end());
    members.insert(members.end(), {image.title, image.boss[0], image.boss[1], image.hpRing,
                                   image.hpRingBackSpell, image.hitMark, image.stock});
    members.insert(members.end(), image.gear.begin(), image.gear.end());
    members.push_back(image.message);
    members.insert(members.end(), image.magicCircle.begin(), image.magicCircle.end());
    members.insert(members.end(), {image.effectImage, image.magicLine});

    const auto paths = imagePaths();
    // Stops the test on a mismatch, because the loop uses one index for both vectors.
    ASSERT_EQ(members.size(), paths.size());
    for (std::size_t k = 0; k < members.size(); ++k) {
        EXPECT_EQ(fileNumber(members[k]), static_cast<int>(k)) << paths[k];
        EXPECT_NE(members[k]->handle, -1) << paths[k];
    }
}

// An element's place in elements() is its picture's kind in the play's state hash: a member left out would
// hash as no picture, and one listed out of its order would take another's place.
TEST_F(Registries, TheElementsAreEveryMemberOnceInTheOrderTheyAreDeclared)
{
    const Image& image = Image::getInstance();
    const auto* const start = reinterpret_cast<const unsigned char*>(&image);
    // Holds, for each byte of the object, how many listed elements cover it. A member left out
    // leaves zeros and one listed twice leaves twos, and either lowers the final count of ones.
    std::vector<int> covered(sizeof(Image));
    // Starts below zero so that an element at offset 0 would still count as later than the one
    // before it.
    std::ptrdiff_t before = -1;
    for (const Image::Element* element : image.elements()) {
        const std::ptrdiff_t offset = reinterpret_cast<const unsigned char*>(element) - start;
        ASSERT_GE(offset, 0);
        // Must stop the test on failure: the offset is used below to write into covered, which has
        // exactly sizeof(Image) entries.
        ASSERT_LE(static_cast<std::size_t>(offset) + sizeof(Image::Element), sizeof(Image));
        EXPECT_GT(offset, before) << "the element at offset " << offset << " is listed after the one at "
                                  << before;
        before = offset;
        for (std::size_t i = 0; i < sizeof(Image::Element); ++i)
            ++covered[static_cast<std::size_t>(offset) + i];
    }
    // Every byte but those of the virtual table pointer is one element's.
    EXPECT_EQ(static_cast<std::size_t>(std::count(covered.begin(), covered.end(), 1)),
              sizeof(Image) - sizeof(void*));
}

TEST_F(Registries, OnlyTheBossesAndTheEffectAreRegisteredWithASize)
{
    const Image& image = Image::getInstance();
    ASSERT_NE(image.boss[0]->size, nullptr);
    // This radius fits a registered size of 300 by 300, and the effect's 282.84 below fits 400 by
    // 400.
    EXPECT_NEAR(image.boss[0]->size->radius, 212.13f, 0.01f);
    EXPECT_EQ(image.boss[1]->size->radius, 250.0f);
    EXPECT_NEAR(image.effectImage->size->radius, 282.84f, 0.01f);
    // The registered size wins over the file's own (these fixtures are a few pixels wide).
    EXPECT_EQ(image.boss[1]->size->width, 400);
    EXPECT_EQ(image.boss[1]->size->height, 300);
    // A sample of the members registered without a size, among them the last body picture and the
    // last gear; their size pointer is null even though their files loaded.
    for (const auto& element : {image.title, image.hpRing, image.body[22], image.gear[3], image.magicLine})
        EXPECT_EQ(element->size, nullptr);
}

TEST_F(Registries, MoviesHaveNoRunsAndTheThirdStaysEmpty)
{
    const Image& image = Image::getInstance();
    // No movie is among the fixture files, yet the first two entries still hold elements.
    ASSERT_NE(image.movie[0], nullptr);
    ASSERT_NE(image.movie[1], nullptr);
    EXPECT_TRUE(image.movie[0]->segments.empty());
    EXPECT_TRUE(image.movie[1]->segments.empty());
    // The array has an entry that is null by design, so a loop over it must test each pointer
    // before using it.
    EXPECT_EQ(image.movie[2], nullptr);
}

TEST_F(Registries, SheetsComeInOrderWithTheirImageSizes)
{
    // Width and height of one image, by sheet index. They differ from the fixtures, where sheet 0
    // has images of 2 by 1 pixels, so the size checks test the registered values and the run check
    // tests the file.
    const std::vector<std::pair<int, int>> sizes = {{16, 16}, {28, 30},   {38, 38},  {18, 31},   {64, 64},
                                                    {76, 76}, {32, 32},   {54, 54},  {36, 36},   {30, 57},
                                                    {62, 62}, {108, 108}, {12, 240}, {28, 32},   {34, 34},
                                                    {20, 34}, {20, 20},   {28, 40},  {320, 320}, {32, 32}};
    const auto& sheets = ImageBullet::getInstance().sheets;
    ASSERT_EQ(sheets.size(), sizes.size());
    for (std::size_t k = 0; k < sheets.size(); ++k) {
        EXPECT_EQ(sheets[k]->size->width, sizes[k].first) << "sheet " << k;
        EXPECT_EQ(sheets[k]->size->height, sizes[k].second) << "sheet " << k;
        // The file of sheet k is 8 images of k + 2 pixels: its first image runs from 0 to k + 1.
        ASSERT_EQ(sheets[k]->segments.size(), 1u) << "sheet " << k;
        EXPECT_EQ(sheets[k]->segments[0]->x2, static_cast<int>(k) + 1) << "sheet " << k;
    }
    EXPECT_NEAR(sheets[0]->size->radius, 11.31f, 0.01f);
}

} // namespace
