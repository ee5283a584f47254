// The generated asset pack, read the way the game reads it: every registered file is there, pictures
// have their registered cell sizes, bullet sheets carry hit outlines, the cut-in mask closes the
// whole screen, the board font answers to its family, and the demo song drives all five bands.
#include <gtest/gtest.h>

#include <SDL2/SDL_ttf.h>

#include "platform/audio/Sound.h"
#include "platform/movie/Movie.h"
#include "platform/text/Text.h"
#include "platform/video/Graphics.h"
#include "support/HeadlessSession.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace platform;

namespace
{

const char* const demoSong = "PlayList/Ferionda Demo - Brass Machinery.mp3";

// Pictures the registry loads with a size: one cell is cellWidth x cellHeight, cells side by side.
struct SizedPicture {
    const char* path;
    int cellWidth;
    int cellHeight;
    int cells;
};

const SizedPicture sizedPictures[] = {
    {"dat/image/boss/02.png", 300, 300, 1},
    {"dat/image/boss/01.png", 400, 300, 1},
    {"dat/image/effect/belka400.png", 400, 400, 1},
    {"dat/image/bullet/00.small.png", 16, 16, 8},
    {"dat/image/bullet/01.barrier.png", 28, 30, 8},
    {"dat/image/bullet/02.sparkSmall.png", 38, 38, 8},
    {"dat/image/bullet/03.kome.png", 18, 31, 8},
    {"dat/image/bullet/04.umaibo.png", 64, 64, 8},
    {"dat/image/bullet/05.sparkBig.png", 76, 76, 8},
    {"dat/image/bullet/06.kodama.png", 32, 32, 8},
    {"dat/image/bullet/07.yosei.png", 54, 54, 8},
    {"dat/image/bullet/08.ring.png", 36, 36, 8},
    {"dat/image/bullet/09.ame.png", 30, 57, 8},
    {"dat/image/bullet/10.tama.png", 62, 62, 8},
    {"dat/image/bullet/11.odama.png", 108, 108, 8},
    {"dat/image/bullet/12.laser.png", 12, 240, 8},
    {"dat/image/bullet/13.ofuda.png", 28, 32, 8},
    {"dat/image/bullet/14.star.png", 34, 34, 8},
    {"dat/image/bullet/15.rain.png", 20, 34, 8},
    {"dat/image/bullet/16.rainbow.png", 20, 20, 8},
    {"dat/image/bullet/17.bkumaibo.png", 28, 40, 8},
    {"dat/image/bullet/18.moon.png", 320, 320, 8},
    {"dat/image/bullet/19.UmaiboSmall.png", 32, 32, 8},
};

const char* const otherPictures[] = {
    "dat/image/player/body/seishi1.png",
    "dat/image/player/body/seishi2.png",
    "dat/image/player/body/seishi3.png",
    "dat/image/player/body/hidari2-1.png",
    "dat/image/player/body/hidari2-2.png",
    "dat/image/player/body/hidari2-3.png",
    "dat/image/player/body/migi2-1.png",
    "dat/image/player/body/migi2-2.png",
    "dat/image/player/body/migi2-3.png",
    "dat/image/player/body/shita2-1.png",
    "dat/image/player/body/shita2-2.png",
    "dat/image/player/body/shita2-3.png",
    "dat/image/player/body/ue2-1.png",
    "dat/image/player/body/ue2-2.png",
    "dat/image/player/body/ue2-3.png",
    "dat/image/player/body/hidari1-1.png",
    "dat/image/player/body/hidari1-2.png",
    "dat/image/player/body/hidari1-3.png",
    "dat/image/player/body/migi1-1.png",
    "dat/image/player/body/migi1-2.png",
    "dat/image/player/body/migi1-3.png",
    "dat/image/player/body/shita1.png",
    "dat/image/player/body/ue1.png",
    "dat/image/board/title.png",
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
    "dat/image/board/MagicLine.png",
    "dat/image/Mask/Mask.png",
};

const char* const otherFiles[] = {
    "dat/image/background/movie/nc153131.ogv",
    "dat/image/background/movie/nc153128.ogv",
    "dat/sound/cshot.wav",
    "dat/sound/cdeath.wav",
    "dat/sound/taikofuti.mp3",
    "dat/sound/hit.wav",
    "dat/font/mid-childa_R.ttf",
    "dat/font/OFL.txt",
    demoSong,
};

// A picture read as the registry reads it, through a soft image.
class Pixels
{
  public:
    explicit Pixels(const std::string& path) : image(LoadSoftImage(path)) { GetSoftImageSize(image, &w, &h); }
    ~Pixels() { DeleteSoftImage(image); }
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;

    bool loaded() const { return image != -1; }
    int width() const { return w; }
    int height() const { return h; }
    int alpha(int x, int y) const
    {
        int r = 0, g = 0, b = 0, a = 0;
        GetPixelSoftImage(image, x, y, &r, &g, &b, &a);
        return a;
    }

  private:
    int image;
    int w = 0;
    int h = 0;
};

// The platform runs headless for the whole suite, as the game's start-up has it when it loads.
class AssetPack : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(session.started()); }
    testsupport::HeadlessSession session;
};

// Opaque runs of at least two pixels within columns 0..lastX, as the hit outline is built.
int countOutlineSegments(const Pixels& pixels, int lastX)
{
    int segments = 0;
    for (int y = 0; y < pixels.height(); ++y) {
        int run = 0;
        for (int x = 0; x <= lastX; ++x) {
            run = pixels.alpha(x, y) > 200 ? run + 1 : 0;
            if (run == 2) {
                ++segments;
            }
        }
    }
    return segments;
}

TEST_F(AssetPack, EveryRegisteredFileExistsAndIsNotEmpty)
{
    std::vector<std::string> paths;
    for (const SizedPicture& picture : sizedPictures)
        paths.emplace_back(picture.path);
    for (const char* path : otherPictures)
        paths.emplace_back(path);
    for (const char* path : otherFiles)
        paths.emplace_back(path);
    for (const std::string& path : paths) {
        std::error_code error;
        EXPECT_GT(std::filesystem::file_size(path, error), 0u) << path << ": " << error.message();
    }
}

TEST_F(AssetPack, EveryPictureMovieAndSoundLoads)
{
    for (const char* path : otherPictures) {
        const int graph = LoadGraph(path);
        EXPECT_NE(graph, -1) << path;
        DeleteGraph(graph);
    }
    for (const char* path :
         {"dat/image/background/movie/nc153131.ogv", "dat/image/background/movie/nc153128.ogv"}) {
        const int movie = LoadGraph(path);
        ASSERT_NE(movie, -1) << path;
        float width = 0.0f;
        float height = 0.0f;
        GetGraphSizeF(movie, &width, &height);
        EXPECT_EQ(width, 1280.0f) << path;
        EXPECT_EQ(height, 960.0f) << path;
        EXPECT_EQ(PlayMovieToGraph(movie, DX_PLAYTYPE_LOOP), 0) << path;
        EXPECT_EQ(GetMovieStateToGraph(movie), 1) << path;
        DeleteGraph(movie);
    }
    for (const char* path :
         {"dat/sound/cshot.wav", "dat/sound/cdeath.wav", "dat/sound/taikofuti.mp3", "dat/sound/hit.wav"}) {
        const int sound = LoadSoundMem(path, 3);
        EXPECT_NE(sound, -1) << path;
        DeleteSoundMem(sound);
    }
}

TEST_F(AssetPack, SizedPicturesHaveTheirRegisteredCellSize)
{
    for (const SizedPicture& picture : sizedPictures) {
        const Pixels pixels(picture.path);
        ASSERT_TRUE(pixels.loaded()) << picture.path;
        EXPECT_EQ(pixels.width(), picture.cellWidth * picture.cells) << picture.path;
        EXPECT_EQ(pixels.height(), picture.cellHeight) << picture.path;
        std::array<int, 8> cells{};
        EXPECT_EQ(LoadDivGraph(picture.path, picture.cells, picture.cells, 1, picture.cellWidth,
                               picture.cellHeight, cells.data()),
                  0)
            << picture.path;
    }
}

// Cell 0 gives the sheet's hit outline: it must have one, made of the bullet's body, while the soft
// halo around it (reaching the cell's edge) stays below the opaque threshold.
TEST_F(AssetPack, BulletSheetsHaveACoreOutlineInCellZero)
{
    for (const SizedPicture& sheet : sizedPictures) {
        if (sheet.cells != 8) {
            continue;
        }
        const Pixels pixels(sheet.path);
        ASSERT_TRUE(pixels.loaded()) << sheet.path;
        const int lastX = pixels.width() / 8 - 1;
        EXPECT_GT(countOutlineSegments(pixels, lastX), 0) << sheet.path;
        int opaqueOnBorder = 0;
        for (int x = 0; x <= lastX; ++x) {
            opaqueOnBorder += (pixels.alpha(x, 0) > 200) + (pixels.alpha(x, pixels.height() - 1) > 200);
        }
        for (int y = 0; y < pixels.height(); ++y) {
            opaqueOnBorder += (pixels.alpha(0, y) > 200) + (pixels.alpha(lastX, y) > 200);
        }
        EXPECT_EQ(opaqueOnBorder, 0) << sheet.path;
    }
}

// The cut-in lays the mask at y 0 and y 480: together they must close every pixel of the screen.
TEST_F(AssetPack, CutInMaskClosesHalfTheScreenEverywhere)
{
    const Pixels mask("dat/image/Mask/Mask.png");
    ASSERT_TRUE(mask.loaded());
    ASSERT_GE(mask.width(), 1280);
    ASSERT_GE(mask.height(), 480);
    int open = 0;
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 1280; ++x) {
            open += mask.alpha(x, y) < 128;
        }
    }
    EXPECT_EQ(open, 0);
}

TEST_F(AssetPack, BoardFontIsFoundAsMidChildaRegular)
{
    const char* const path = "dat/font/mid-childa_R.ttf";
    ASSERT_EQ(TTF_Init(), 0);
    TTF_Font* font = TTF_OpenFont(path, 16);
    ASSERT_NE(font, nullptr) << TTF_GetError();
    EXPECT_STREQ(TTF_FontFaceFamilyName(font), "MID-CHILDA");
    EXPECT_STREQ(TTF_FontFaceStyleName(font), "Regular");
    int width = 0;
    EXPECT_EQ(TTF_SizeUTF8(font, "L I F E", &width, nullptr), 0);
    EXPECT_GT(width, 0);
    TTF_CloseFont(font);
    TTF_Quit();

    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    std::uint32_t faces = 0;
    EXPECT_NE(AddFontMemResourceEx(bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr, &faces),
              0u);
    EXPECT_EQ(faces, 1u);

    // A rebuilt font keeps the whole-file checksum the head table promises.
    ASSERT_EQ(bytes.size() % 4, 0u);
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        sum += (std::uint32_t(bytes[i]) << 24) | (std::uint32_t(bytes[i + 1]) << 16) |
               (std::uint32_t(bytes[i + 2]) << 8) | bytes[i + 3];
    }
    EXPECT_EQ(sum, 0xB1B0AFBAu);
}

// The song analysis reads a 16384-sample spectrum per frame, splits it into five equal bands
// (0-4.4, 4.4-8.8, 8.8-13.2, 13.2-17.6, 17.6-22 kHz) and fires a band's colour when its bins keep
// rising. Over two seconds of the song's busiest part every band must carry energy and take onsets:
// frames in which most of its bins rise together, which a steady sound (about half rising by chance)
// or silence never gives.
TEST_F(AssetPack, DemoSongStrikesAllFiveBands)
{
    const int song = LoadSoftSound(demoSong);
    ASSERT_NE(song, -1);
    int channels = 0;
    int bits = 0;
    int rate = 0;
    ASSERT_EQ(GetSoftSoundFormat(song, &channels, &bits, &rate), 0);
    EXPECT_EQ(rate, 44100);
    EXPECT_EQ(channels, 2);
    const long long frames = GetSoftSoundSampleNum(song);
    EXPECT_GT(frames, 60LL * rate);
    EXPECT_LT(frames, 180LL * rate);

    constexpr int bins = 16384;
    constexpr int binsPerBand = 3276;
    std::vector<float> spectrum(bins);
    std::vector<float> previous(bins, 0.0f);
    std::array<double, 5> weakest{1e9, 1e9, 1e9, 1e9, 1e9};
    std::array<int, 5> onsets{};
    for (int frame = 0; frame < 120; ++frame) {
        const long long at = 60LL * rate + static_cast<long long>(frame) * rate / 60;
        ASSERT_EQ(GetFFTVibrationSoftSound(song, -1, at, bins, spectrum.data(), bins), 0);
        std::array<double, 5> energy{};
        std::array<int, 5> rising{};
        for (int k = 0; k < binsPerBand * 5; ++k) {
            energy[static_cast<std::size_t>(k / binsPerBand)] += spectrum[static_cast<std::size_t>(k)];
            rising[static_cast<std::size_t>(k / binsPerBand)] +=
                spectrum[static_cast<std::size_t>(k)] > previous[static_cast<std::size_t>(k)];
        }
        previous = spectrum;
        for (std::size_t band = 0; band < 5; ++band) {
            weakest[band] = std::min(weakest[band], energy[band]);
            onsets[band] += frame > 0 && rising[band] * 10 >= binsPerBand * 6;
        }
    }
    DeleteSoftSound(song);
    for (std::size_t band = 0; band < 5; ++band) {
        EXPECT_GT(weakest[band], 0.05) << "band " << band;
        EXPECT_GE(onsets[band], 2) << "band " << band;
    }
}

} // namespace
