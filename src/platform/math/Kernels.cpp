#include <array>

#include "platform/math/internal/Kernels.h"

namespace playmath
{
namespace
{

// The series in double-doubles from the term of power `first` on, by steps of two, summed from the smallest.
DoubleDouble series(DoubleDouble r, int first)
{
    const DoubleDouble r2 = r * r;
    constexpr int kLastTerm = 31;
    std::array<DoubleDouble, kLastTerm / 2 + 1> terms{};
    DoubleDouble t = first == 0 ? DoubleDouble{1.0, 0.0} : r;
    int count = 0;
    for (int k = first; k <= kLastTerm; k += 2) {
        if (k > first)
            t = -(t * r2 / static_cast<double>(k * (k - 1)));
        terms[static_cast<std::size_t>(count++)] = t;
    }
    DoubleDouble sum{0.0, 0.0};
    for (int i = count - 1; i >= 0; --i)
        sum = sum + terms[static_cast<std::size_t>(i)];
    return sum;
}

} // namespace

DoubleDouble sinNear(DoubleDouble r)
{
    return series(r, 1);
}

DoubleDouble cosNear(DoubleDouble r)
{
    return series(r, 0);
}

} // namespace playmath
