// Fuzzes the picture outline scan. The first byte chooses the input's form: odd, a picture built from
// the bytes (width, height, division count, then the pixels' alpha), written as a PNG; even, the bytes
// themselves as a picture file. Either way the scan's runs must equal the maximal opaque runs of at
// least two pixels, computed here straight from the picture's pixels.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/video/Graphics.h"
#include "resource/ImageOutline.h"
#include "support/PngFixtures.h"

namespace
{

constexpr int kOpaqueAlpha = 200;

const std::string& picturePath()
{
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("ferionda-outline-fuzz-" + std::to_string(::getpid()) + ".png"))
                                        .string();
    return path;
}

// The runs the scan must find: in each row, every maximal stretch of opaque pixels within the first
// image (columns 0 .. width / divisionCount - 1) that is longer than one pixel.
std::vector<LineSegment> expectedRuns(int softImage, int divisionCount)
{
    int width = 0;
    int height = 0;
    platform::GetSoftImageSize(softImage, &width, &height);
    const int columns = width / divisionCount;
    std::vector<LineSegment> runs;
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < columns) {
            int alpha = 0;
            platform::GetPixelSoftImage(softImage, x, y, nullptr, nullptr, nullptr, &alpha);
            if (alpha <= kOpaqueAlpha) {
                ++x;
                continue;
            }
            const int start = x;
            while (x + 1 < columns) {
                platform::GetPixelSoftImage(softImage, x + 1, y, nullptr, nullptr, nullptr, &alpha);
                if (alpha <= kOpaqueAlpha)
                    break;
                ++x;
            }
            if (x > start)
                runs.push_back({start, y, x, y});
            ++x;
        }
    }
    return runs;
}

void checkScan(int divisionCount)
{
    const auto scanned = scanOpaqueRuns(picturePath(), divisionCount);
    const int softImage = platform::LoadSoftImage(picturePath());
    if (softImage == -1) {
        if (!scanned.empty())
            std::abort();
        return;
    }
    const auto expected = expectedRuns(softImage, divisionCount);
    platform::DeleteSoftImage(softImage);
    if (scanned.size() != expected.size())
        std::abort();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const LineSegment& got = *scanned[i];
        const LineSegment& want = expected[i];
        if (got.x1 != want.x1 || got.y1 != want.y1 || got.x2 != want.x2 || got.y2 != want.y2)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::atexit([] { std::remove(picturePath().c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    if (data[0] & 1) {
        if (size < 5)
            return 0;
        const int width = 1 + data[1] % 64;
        const int height = 1 + data[2] % 64;
        const int divisionCount = 1 + data[3] % 9;
        const std::uint8_t* alpha = data + 4;
        const std::size_t count = size - 4;
        const bool written = testsupport::writePng(picturePath(), width, height, [&](int x, int y) {
            const std::uint32_t a = alpha[static_cast<std::size_t>(y * width + x) % count];
            return (a << 24) | 0x808080u;
        });
        if (!written)
            std::abort();
        checkScan(divisionCount);
        return 0;
    }
    {
        std::ofstream out(picturePath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    checkScan(1);
    checkScan(8);
    return 0;
}
