#include "object/Cell.h"

#include <cstdint>

#include "object/Point.h"

namespace
{

// Origin and finest cell of the grid: 16 x 16 cells of 75 x 55 pixels from (40, 40).
constexpr int kOriginX = 40;
constexpr int kOriginY = 40;
constexpr int kCellWidth = 75;
constexpr int kCellHeight = 55;
constexpr int kFinestLevel = 4;

// Spreads the low four bits of a column number onto bits 0, 2, 4 and 6 (8-bit arithmetic).
std::uint8_t columnBits(std::int64_t column)
{
    const std::uint8_t v = static_cast<std::uint8_t>(column);
    const std::uint8_t t = static_cast<std::uint8_t>((v | (v << 2)) & 0x33);
    return static_cast<std::uint8_t>(((t & 0x2A) << 1) | (t & 0x55));
}

// Spreads the low four bits of a row number onto bits 1, 3, 5 and 7 (8-bit arithmetic).
std::uint8_t rowBits(std::int64_t row)
{
    const std::uint8_t v = static_cast<std::uint8_t>(row);
    const std::uint8_t t = static_cast<std::uint8_t>((v | (v << 2)) & 0x33);
    return static_cast<std::uint8_t>((((t << 1) | t) & 0x55) << 1);
}

} // namespace

Cell::Cell(Mover* mover) : owner(mover) {}

Cell::~Cell()
{
    unlink();
}

void Cell::unlink()
{
    prev->next = next;
    next->prev = prev;
    next = this;
    prev = this;
}

void Cell::place(int x, int y, float radius)
{
    const float half = radius * 0.5f;
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const int left = truncateToInt(fx - half);
    const int top = truncateToInt(fy - half);
    const int right = truncateToInt(half + fx);
    const int bottom = truncateToInt(fy + half);

    // Only the low bits of these numbers matter below; 64 bits keep a far-off body's box from overflowing.
    const std::int64_t columnLeft = (std::int64_t{left} - kOriginX) / kCellWidth;
    const std::int64_t columnRight = (std::int64_t{right} - kOriginX) / kCellWidth;
    const std::int64_t rowTop = (std::int64_t{top} - kOriginY) / kCellHeight;
    const std::int64_t rowBottom = (std::int64_t{bottom} - kOriginY) / kCellHeight;

    const int codeLeftTop = columnBits(columnLeft) | rowBits(rowTop);
    const int codeRightBottom = columnBits(columnRight) | rowBits(rowBottom);
    int differing = codeLeftTop ^ codeRightBottom;
    int shared = 0;
    while (differing != 0) {
        differing >>= 2;
        ++shared;
    }
    level = kFinestLevel - shared;
    morton = codeRightBottom >> (2 * shared);
    index = ((1 << (2 * level)) - 1) / 3 + morton;
}
