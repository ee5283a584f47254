#include <cstdint>
#include <random>

#include "platform/system/System.h"
#include "platform/system/SystemService.h"

namespace platform
{

namespace
{

std::mt19937& generator()
{
    static std::mt19937 instance{1};
    return instance;
}

RandState& standing()
{
    static RandState instance{1, 0};
    return instance;
}

} // namespace

void internal::seedRandom(std::uint32_t seed)
{
    generator().seed(seed);
    standing() = RandState{seed, 0};
}

// Rejection sampling on the raw 32-bit output keeps the draw uniform and identical on every standard
// library (std::uniform_int_distribution may differ from one library to another).
int GetRand(int max)
{
    if (max <= 0)
        return 0;
    const std::uint64_t range = static_cast<std::uint64_t>(max) + 1;
    const std::uint64_t limit = (std::uint64_t{1} << 32) - (std::uint64_t{1} << 32) % range;
    std::uint64_t value;
    do {
        value = generator()();
        ++standing().draws;
    } while (value >= limit);
    return static_cast<int>(value % range);
}

RandState GetRandState()
{
    return standing();
}

void SkipRand(unsigned long long draws)
{
    generator().discard(draws);
    standing().draws += draws;
}

void SRand(unsigned int seed)
{
    internal::seedRandom(seed);
}

} // namespace platform
