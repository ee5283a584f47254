// The play's own functions beside the C library's: for each, how many arguments were tried, how many
// results differ from the C library's (once rounded to the float the play keeps), and the time per call of
// each over the angles and offsets a play passes.
//   play_math_bench [--threads N]
// sin and cos are tried on every one of the 2^32 float bit patterns, against float(sin(double(x))) (what
// the bullets use) and against sinf (what the hit rules use); atan2 on 10^8 pairs spread over the offsets
// a play aims along, any floats, near the axes and diagonals, and every pair of the special values; the
// burst test on every non-negative float; the twiddle factors on every k of every table size up to 2^20.
// Exits 1 when a function the play relies on to match differs.
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "platform/math/PlayMath.h"

namespace
{

using Clock = std::chrono::steady_clock;

bool same(float a, float b)
{
    return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b) || (a != a && b != b);
}

// Runs count(first, last) over [0, total) split between the threads and sums what they count.
std::uint64_t spread(std::uint64_t total, int threads,
                     const std::function<std::uint64_t(std::uint64_t, std::uint64_t)>& count)
{
    std::atomic<std::uint64_t> sum{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            const std::uint64_t first =
                total * static_cast<std::uint64_t>(t) / static_cast<std::uint64_t>(threads);
            const std::uint64_t last =
                total * static_cast<std::uint64_t>(t + 1) / static_cast<std::uint64_t>(threads);
            sum += count(first, last);
        });
    }
    for (auto& w : workers)
        w.join();
    return sum;
}

struct SplitMix {
    std::uint64_t state;
    std::uint64_t next()
    {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        return z ^ (z >> 31);
    }
    float uniform(float low, float high)
    {
        return low + (high - low) * static_cast<float>(next() >> 40) * 0x1p-24f;
    }
    float anyFloat()
    {
        float f = std::bit_cast<float>(static_cast<std::uint32_t>(next()));
        return std::isfinite(f) ? f : 1.0f;
    }
};

// The pair of arguments number i of the arctangent's sample.
std::pair<float, float> atanPair(std::uint64_t i)
{
    SplitMix random{i * 0x2545f4914f6cdd1dull + 1};
    switch (i % 5) {
    case 0:
    case 1:
    case 2: // offsets between things on the screen and a little beyond
        return {random.uniform(-2048.0f, 2048.0f), random.uniform(-2048.0f, 2048.0f)};
    case 3: // any floats
        return {random.anyFloat(), random.anyFloat()};
    default: { // near an axis or a diagonal
        const float x = random.uniform(-2048.0f, 2048.0f);
        const float tiny = std::ldexp(random.uniform(-1.0f, 1.0f), -static_cast<int>(random.next() % 40));
        return (random.next() & 1) != 0 ? std::pair{x * (1.0f + tiny), x} : std::pair{x * tiny, x};
    }
    }
}

struct Row {
    std::string name;
    std::uint64_t tried;
    std::uint64_t differing;
    double oursNs;
    double libcNs;
    bool mustMatch;
};

// Nanoseconds per call of f over a fixed sample of angles or offsets, the best of three rounds.
template <class F> double perCall(F f, const std::vector<float>& xs, const std::vector<float>& ys)
{
    double best = 1e30;
    for (int round = 0; round < 3; ++round) {
        float sink = 0.0f;
        const auto start = Clock::now();
        for (std::size_t i = 0; i < xs.size(); ++i)
            sink += f(ys[i], xs[i]);
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        best = std::min(best, ns / static_cast<double>(xs.size()));
        if (sink == 12345.678f)
            std::puts("");
    }
    return best;
}

float libcTwiddleCos(long long k, long long n)
{
    return static_cast<float>(std::cos(-2.0L * std::numbers::pi_v<long double> * k / n));
}
float libcTwiddleSin(long long k, long long n)
{
    return static_cast<float>(std::sin(-2.0L * std::numbers::pi_v<long double> * k / n));
}

} // namespace

int main(int argc, char** argv)
{
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--threads") == 0)
            threads = std::max(1, std::atoi(argv[i + 1]));

    // The timing sample: angles of a few turns either way, offsets across the screen.
    std::vector<float> angles(1 << 20), xs(1 << 20), ys(1 << 20);
    SplitMix sample{42};
    for (std::size_t i = 0; i < angles.size(); ++i) {
        angles[i] = sample.uniform(-12.566371f, 12.566371f);
        xs[i] = sample.uniform(-1280.0f, 1280.0f);
        ys[i] = sample.uniform(-960.0f, 960.0f);
    }
    const auto start = Clock::now();
    std::vector<Row> rows;
    const std::uint64_t everyFloat = std::uint64_t{1} << 32;
    auto everyPattern = [&](auto ours, auto libc) {
        return spread(everyFloat, threads, [&](std::uint64_t first, std::uint64_t last) {
            std::uint64_t differing = 0;
            for (std::uint64_t b = first; b < last; ++b) {
                const float x = std::bit_cast<float>(static_cast<std::uint32_t>(b));
                differing += same(ours(x), libc(x)) ? 0 : 1;
            }
            return differing;
        });
    };
    auto time1 = [&](auto f) { return perCall([&](float, float x) { return f(x); }, angles, angles); };

    const auto ourSin = [](float x) { return playmath::sinCos(x).sin; };
    const auto ourCos = [](float x) { return playmath::sinCos(x).cos; };
    const auto ourBoth = [](float x) {
        const playmath::SinCos both = playmath::sinCos(x);
        return both.sin + both.cos;
    };
    const auto libcBoth = [](float x) {
        return static_cast<float>(std::sin(static_cast<double>(x))) +
               static_cast<float>(std::cos(static_cast<double>(x)));
    };
    const auto doubleSin = [](float x) { return static_cast<float>(std::sin(static_cast<double>(x))); };
    const auto doubleCos = [](float x) { return static_cast<float>(std::cos(static_cast<double>(x))); };
    const auto floatSin = [](float x) { return std::sin(x); };
    const auto floatCos = [](float x) { return std::cos(x); };
    // Timed as the play calls them: both of one angle.
    rows.push_back({"sin, as float(sin(double))", everyFloat, everyPattern(ourSin, doubleSin), time1(ourBoth),
                    time1(libcBoth), true});
    rows.push_back({"cos, as float(cos(double))", everyFloat, everyPattern(ourCos, doubleCos), time1(ourBoth),
                    time1(libcBoth), true});
    const auto floatBoth = [](float x) { return std::sin(x) + std::cos(x); };
    rows.push_back({"sin, against sinf", everyFloat, everyPattern(ourSin, floatSin), time1(ourBoth),
                    time1(floatBoth), false});
    rows.push_back({"cos, against cosf", everyFloat, everyPattern(ourCos, floatCos), time1(ourBoth),
                    time1(floatBoth), false});

    // The arctangent: the sample, then every pair of special values.
    const auto ourAtan = [](float y, float x) { return playmath::atan2(y, x); };
    const auto libcAtan = [](float y, float x) {
        return static_cast<float>(std::atan2(static_cast<double>(y), static_cast<double>(x)));
    };
    const std::uint64_t pairs = 100'000'000;
    std::uint64_t atanDiffering = spread(pairs, threads, [&](std::uint64_t first, std::uint64_t last) {
        std::uint64_t differing = 0;
        for (std::uint64_t i = first; i < last; ++i) {
            const auto [y, x] = atanPair(i);
            differing += same(ourAtan(y, x), libcAtan(y, x)) ? 0 : 1;
        }
        return differing;
    });
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const std::vector<float> specials = {0.0f,
                                         -0.0f,
                                         kInf,
                                         -kInf,
                                         std::numeric_limits<float>::quiet_NaN(),
                                         1.0f,
                                         -1.0f,
                                         0x1p-149f,
                                         -0x1p-149f,
                                         0x1.fffffep127f,
                                         -0x1.fffffep127f,
                                         0x1p-126f,
                                         3.0f,
                                         -5.0f};
    for (const float y : specials)
        for (const float x : specials)
            atanDiffering += same(ourAtan(y, x), libcAtan(y, x)) ? 0 : 1;
    rows.push_back({"atan2, as float(atan2(double, double))", pairs + specials.size() * specials.size(),
                    atanDiffering, perCall(ourAtan, xs, ys), perCall(libcAtan, xs, ys), true});

    // The burst test: every non-negative float as the squared distance.
    const std::uint64_t nonNegative = std::uint64_t{0x7f800001};
    const std::uint64_t burstDiffering =
        spread(nonNegative, threads, [](std::uint64_t first, std::uint64_t last) {
            std::uint64_t differing = 0;
            for (std::uint64_t b = first; b < last; ++b) {
                const float squared = std::bit_cast<float>(static_cast<std::uint32_t>(b));
                differing +=
                    playmath::reaches(squared, 200.0f) == (std::pow(squared, 0.5f) >= 200.0f) ? 0 : 1;
            }
            return differing;
        });
    const auto ourReach = [](float y, float x) {
        return playmath::reaches(x * x + y * y, 200.0f) ? 1.0f : 0.0f;
    };
    const auto libcReach = [](float y, float x) {
        return std::pow(x * x + y * y, 0.5f) >= 200.0f ? 1.0f : 0.0f;
    };
    rows.push_back({"burst test, against pow(d2, 0.5f) >= 200", nonNegative, burstDiffering,
                    perCall(ourReach, xs, ys), perCall(libcReach, xs, ys), true});

    // The twiddle factors of every table size the spectrum may build up to 2^20.
    std::uint64_t twiddles = 0;
    std::uint64_t twiddleDiffering = 0;
    for (long long n = 8; n <= (1 << 20); n *= 2) {
        twiddles += 2 * static_cast<std::uint64_t>(n);
        twiddleDiffering +=
            spread(static_cast<std::uint64_t>(n), threads, [n](std::uint64_t first, std::uint64_t last) {
                std::uint64_t differing = 0;
                for (auto k = static_cast<long long>(first); k < static_cast<long long>(last); ++k) {
                    differing += same(playmath::twiddleCos(k, n), libcTwiddleCos(k, n)) ? 0 : 1;
                    differing += same(playmath::twiddleSin(k, n), libcTwiddleSin(k, n)) ? 0 : 1;
                }
                return differing;
            });
    }
    rows.push_back(
        {"twiddle factors, against long double cos and sin", twiddles, twiddleDiffering, 0.0, 0.0, true});

    std::printf("%-50s %12s %10s %9s %9s\n", "function", "tried", "differing", "ns ours", "ns libc");
    bool fault = false;
    for (const Row& row : rows) {
        std::printf("%-50s %12llu %10llu %9.2f %9.2f\n", row.name.c_str(),
                    static_cast<unsigned long long>(row.tried),
                    static_cast<unsigned long long>(row.differing), row.oursNs, row.libcNs);
        fault = fault || (row.mustMatch && row.differing != 0);
    }
    std::printf("%d threads, %.0f s\n", threads, std::chrono::duration<double>(Clock::now() - start).count());
    return fault ? 1 : 0;
}
