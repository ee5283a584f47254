// The play's own functions against results written here as bit patterns (taken from glibc's sin, cos,
// atan2 in double and cosl/sinl, each rounded to float), so that a build that rounds differently fails
// on any system. The rows cover each way through: the tiny arguments, no reduction, the quick reduction
// and the careful one (large arguments, a remainder next to 0), and values next to a halfway point
// between two floats, where the quick result is not trusted.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/math/PlayMath.h"

namespace
{

float bits(std::uint32_t b)
{
    return std::bit_cast<float>(b);
}

::testing::AssertionResult sameBits(float got, std::uint32_t want)
{
    if (std::bit_cast<std::uint32_t>(got) == want)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << std::hexfloat << got << " (0x" << std::hex << std::bit_cast<std::uint32_t>(got)
           << ") instead of " << bits(want) << " (0x" << want << ")";
}

struct SinCosRow {
    std::uint32_t x, sin, cos;
};

constexpr SinCosRow kSinCos[] = {
    {0x00000000, 0x00000000, 0x3f800000}, // 0
    {0x80000000, 0x80000000, 0x3f800000}, // -0
    {0x00000001, 0x00000001, 0x3f800000}, // the smallest float
    {0x397fffff, 0x397fffff, 0x3f800000}, // just below 2^-12
    {0x39800000, 0x39800000, 0x3f800000}, // 2^-12
    {0x3f490fda, 0x3f3504f3, 0x3f3504f4}, // just below pi/4
    {0x3f490fdb, 0x3f3504f3, 0x3f3504f3}, // just above pi/4
    {0x3f800000, 0x3f576aa4, 0x3f0a5140}, // 1
    {0x3fc90fdb, 0x3f800000, 0xb33bbd2e}, // pi/2 as a float
    {0xc0490fdb, 0x33bbbd2e, 0xbf800000}, // -pi
    {0x40c90fdb, 0x343bbd2e, 0x3f800000}, // 2 pi
    {0xc1490fdb, 0xb4bbbd2e, 0x3f800000}, // -4 pi
    {0x48ffffff, 0x3e0c03d2, 0x3f7d987b}, // just below 2^19, the last of the quick three-part reduction
    {0x49000000, 0x3e2ba40f, 0x3f7c60cc}, // 2^19
    {0x501502f9, 0xbef99a64, 0x3f5f84c5}, // 1e10
    {0x71800000, 0xbf5f476d, 0x3efa75a0}, // 2^100
    {0x7f7fffff, 0xbf0599b3, 0x3f5a5f96}, // the largest float
    {0x3fc90fd3, 0x3f800000, 0x3574442d}, // next to pi/2: a remainder of about 2^-22
    {0x40490fd7, 0x3568885a, 0xbf800000}, // next to pi
    {0x3f812c25, 0x3f58acaa, 0x3f0856a6}, // a sine next to a halfway point
    {0x58e8b8e7, 0xbe234fbe, 0x3f7cb92d}, // large, next to a halfway point
    {0x4da84c6e, 0xbf5ee117, 0x3efbe131}, // large, next to a halfway point
    {0x5dc35479, 0xbf38b561, 0xbf3140de}, // large, next to a halfway point
};

TEST(PlayMath, SineAndCosineHaveTheseBits)
{
    for (const SinCosRow& row : kSinCos) {
        const playmath::SinCos got = playmath::sinCos(bits(row.x));
        EXPECT_TRUE(sameBits(got.sin, row.sin)) << "sin of " << std::hexfloat << bits(row.x);
        EXPECT_TRUE(sameBits(got.cos, row.cos)) << "cos of " << std::hexfloat << bits(row.x);
    }
    for (const float x : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_TRUE(std::isnan(playmath::sinCos(x).sin)) << x;
        EXPECT_TRUE(std::isnan(playmath::sinCos(x).cos)) << x;
    }
}

struct AtanRow {
    std::uint32_t y, x, angle;
};

constexpr AtanRow kAtan[] = {
    {0x00000000, 0x3f800000, 0x00000000}, // +0 to the right
    {0x80000000, 0xbf800000, 0xc0490fdb}, // -0 to the left: -pi
    {0x00000000, 0x80000000, 0x40490fdb}, // +0, -0: pi
    {0x80000000, 0x00000000, 0x80000000}, // -0, +0: -0
    {0x40400000, 0x00000000, 0x3fc90fdb}, // straight up from the origin
    {0xff800000, 0x7f800000, 0xbf490fdb}, // -inf, +inf: -pi/4
    {0x7f800000, 0xff800000, 0x4016cbe4}, // +inf, -inf: 3 pi/4
    {0x40a00000, 0xff800000, 0x40490fdb}, // finite over -inf: pi
    {0xff800000, 0x40000000, 0xbfc90fdb}, // -inf over finite: -pi/2
    {0x00000001, 0x7f7fffff, 0x00000000}, // the smallest over the largest
    {0x42c80000, 0x42c80000, 0x3f490fdb}, // the diagonal
    {0xc3964000, 0xbe800000, 0xbfc92b1e}, // steep, to the left
    {0x41400000, 0xc42f0000, 0x4047f703}, // shallow, to the left
    {0xc4070000, 0x43a68000, 0xbf8254c5}, // below, to the right
    {0xc286dc29, 0x44a91148, 0xbd4c08d3}, // next to a halfway point
    {0xc4198c29, 0x4436b28f, 0xbf32ec87}, // next to a halfway point
    {0xc4c1d852, 0x44574e14, 0xbf882c50}, // next to a halfway point
    {0x43b56e14, 0x44477e14, 0x3eda82d7}, // next to a halfway point
};

TEST(PlayMath, ArctangentHasTheseBits)
{
    for (const AtanRow& row : kAtan)
        EXPECT_TRUE(sameBits(playmath::atan2(bits(row.y), bits(row.x)), row.angle))
            << "atan2 of " << std::hexfloat << bits(row.y) << ", " << bits(row.x);
    EXPECT_TRUE(std::isnan(playmath::atan2(std::numeric_limits<float>::quiet_NaN(), 1.0f)));
    EXPECT_TRUE(std::isnan(playmath::atan2(1.0f, std::numeric_limits<float>::quiet_NaN())));
}

struct TwiddleRow {
    long long k, n;
    std::uint32_t cos, sin;
};

// The quarter and half turns are not 0: the angle is rounded as a long double before its cosine is taken.
constexpr TwiddleRow kTwiddles[] = {
    {0, 8, 0x3f800000, 0x80000000},
    {1, 8, 0x3f3504f3, 0xbf3504f3},
    {2, 8, 0x9eece676, 0xbf800000},
    {3, 8, 0xbf3504f3, 0xbf3504f3},
    {256, 1024, 0x9eece676, 0xbf800000},
    {512, 1024, 0xbf800000, 0x1f6ce676},
    {767, 1024, 0xbbc90f88, 0x3f7ffec4},
    {12345, 65536, 0x3ec15894, 0xbf6d0b85},
    {786432, 1048576, 0x2058d66c, 0x3f800000},
    {1, 1073741824, 0x3f800000, 0xb1c90fdb},
};

TEST(PlayMath, TwiddleFactorsHaveTheseBits)
{
    for (const TwiddleRow& row : kTwiddles) {
        EXPECT_TRUE(sameBits(playmath::twiddleCos(row.k, row.n), row.cos)) << row.k << "/" << row.n;
        EXPECT_TRUE(sameBits(playmath::twiddleSin(row.k, row.n), row.sin)) << row.k << "/" << row.n;
    }
}

TEST(PlayMath, ReachesFromTheSquareOfTheDistanceOn)
{
    struct Row {
        std::uint32_t squared;
        bool reaches;
    };
    // 40000 = 200^2 and the floats just below it, 0, a denormal and infinity, at a distance of 200.
    constexpr Row kRows[] = {{0x471c4000, true},  {0x471c3fff, false}, {0x471c3ffe, false},
                             {0x00000000, false}, {0x000116c2, false}, {0x7f800000, true}};
    for (const Row& row : kRows)
        EXPECT_EQ(playmath::reaches(bits(row.squared), 200.0f), row.reaches)
            << std::hexfloat << bits(row.squared);
}

} // namespace
