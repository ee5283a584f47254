/*
 * Builds one bullet sheet element for each row of a constant table, in table order, so a row's
 * position is the sheet number that bullets refer to.
 */
#include "resource/ImageBullet.h"

#include <array>

namespace
{

struct SheetFile {
    const char* path;
    int width;
    int height;
};

// The size is that of one image, not of the whole sheet: the first row, 16 by 16, covers 8 images
// and so 128 by 16 pixels. Rows must not be reordered, and a new one needs kSheetCount raised, or
// the table does not compile.
constexpr std::array<SheetFile, ImageBullet::kSheetCount> kSheetFiles = {{
    {"dat/image/bullet/00.small.png", 16, 16},      {"dat/image/bullet/01.barrier.png", 28, 30},
    {"dat/image/bullet/02.sparkSmall.png", 38, 38}, {"dat/image/bullet/03.kome.png", 18, 31},
    {"dat/image/bullet/04.umaibo.png", 64, 64},     {"dat/image/bullet/05.sparkBig.png", 76, 76},
    {"dat/image/bullet/06.kodama.png", 32, 32},     {"dat/image/bullet/07.yosei.png", 54, 54},
    {"dat/image/bullet/08.ring.png", 36, 36},       {"dat/image/bullet/09.ame.png", 30, 57},
    {"dat/image/bullet/10.tama.png", 62, 62},       {"dat/image/bullet/11.odama.png", 108, 108},
    {"dat/image/bullet/12.laser.png", 12, 240},     {"dat/image/bullet/13.ofuda.png", 28, 32},
    {"dat/image/bullet/14.star.png", 34, 34},       {"dat/image/bullet/15.rain.png", 20, 34},
    {"dat/image/bullet/16.rainbow.png", 20, 20},    {"dat/image/bullet/17.bkumaibo.png", 28, 40},
    {"dat/image/bullet/18.moon.png", 320, 320},     {"dat/image/bullet/19.UmaiboSmall.png", 32, 32},
}};

} // namespace

ImageBullet::ImageBullet()
{
    sheets.reserve(kSheetFiles.size());
    for (const SheetFile& file : kSheetFiles)
        sheets.push_back(std::make_shared<ImageBulletElementEx>(file.path, Size(file.width, file.height)));
}
