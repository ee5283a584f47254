/*
 * Decides which body of a collision grid another body touches, and keeps each body's node in the
 * cell that matches its position. A search starts at the body's own cell, climbs to the root and
 * then descends through the cells below, passing the bodies found there through a cheap circle
 * test and then a test for crossing outlines. The integer position and radius feed the grid and
 * the circle test, while the outlines are placed from the owner's live position and draw angle. A
 * body needs initCollision before it can search, and updateCell before others can find it.
 */
#include "object/Mover.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "object/CellList.h"
#include "object/Object.h"
#include "platform/math/PlayMath.h"
#include "resource/ImageElement.h"

namespace
{

// Play area in which a body re-enters its grid; outside it keeps the cell it had.
constexpr int kGridLeft = 40;
// With these limits a centre stays in the last column and row: x 1200 gives (1200 - 40) / 75 = 15,
// and y 880 gives (880 - 40) / 55 = 15.
constexpr int kGridRight = 1200;
constexpr int kGridTop = 40;
constexpr int kGridBottom = 880;

struct ScreenPoint {
    int x;
    int y;
};

// Where a shape's pixels land on screen for a body: its centre and top-left corner, and its rotation.
struct Placement {
    Placement(const Mover& body, const Size& size)
        : cx(size.width / 2), cy(size.height / 2), left(static_cast<int>(body.getX()) - size.width / 2),
          top(static_cast<int>(body.getY()) - size.height / 2)
    {
        const float theta = static_cast<float>(body.getDrawAngle() * static_cast<double>(kTwoPi));
        const playmath::SinCos turn = playmath::sinCos(theta);
        cosine = turn.cos;
        sine = turn.sin;
    }

    // Rotates the pixel about the shape's centre, then shifts it to the body. For width 33 and
    // body x 100.7, cx is 16 and left is 84, so unrotated pixel 20 lands at 16 + 4 + 84 = 104.
    ScreenPoint map(int px, int py) const
    {
        const float dx = static_cast<float>(px - cx);
        const float dy = static_cast<float>(py - cy);
        return {cx + static_cast<int>(dx * cosine - dy * sine) + left,
                cy + static_cast<int>(dx * sine + dy * cosine) + top};
    }

    int cx;
    int cy;
    int left;
    int top;
    float cosine;
    float sine;
};

struct ScreenSegment {
    ScreenPoint p1;
    ScreenPoint p2;
};

ScreenSegment mapSegment(const Placement& placement, const LineSegment& segment)
{
    return {placement.map(segment.x1, segment.y1), placement.map(segment.x2, segment.y2)};
}

// The sign tells on which side of the line from origin to a the point b lies; zero means on the
// line. The products are taken in 64 bits because two large differences would overflow an int.
std::int64_t cross(ScreenPoint origin, ScreenPoint a, ScreenPoint b)
{
    const std::int64_t ax = a.x - origin.x;
    const std::int64_t ay = a.y - origin.y;
    const std::int64_t bx = b.x - origin.x;
    const std::int64_t by = b.y - origin.y;
    return ax * by - ay * bx;
}

// The two products do not have the same strict sign (either is zero, or they differ).
bool straddles(std::int64_t first, std::int64_t second)
{
    return !((first > 0 && second > 0) || (first < 0 && second < 0));
}

// Both ends of q lie strictly on one side of both ends of p, horizontally or vertically.
bool apart(const ScreenSegment& p, const ScreenSegment& q)
{
    // minmax answers references, which stay valid here because they refer to fields of p and q;
    // temporaries as arguments would leave them dangling.
    const auto [pMinX, pMaxX] = std::minmax(p.p1.x, p.p2.x);
    const auto [pMinY, pMaxY] = std::minmax(p.p1.y, p.p2.y);
    const auto [qMinX, qMaxX] = std::minmax(q.p1.x, q.p2.x);
    const auto [qMinY, qMaxY] = std::minmax(q.p1.y, q.p2.y);
    return qMinX > pMaxX || qMaxX < pMinX || qMinY > pMaxY || qMaxY < pMinY;
}

bool intersect(const ScreenSegment& p, const ScreenSegment& q)
{
    // Needed for segments on one line: (0,0)-(10,0) and (20,0)-(30,0) give only zero products,
    // which straddles accepts as a crossing.
    if (apart(p, q))
        return false;
    return straddles(cross(p.p1, p.p2, q.p1), cross(p.p1, p.p2, q.p2)) &&
           straddles(cross(q.p1, q.p2, p.p1), cross(q.p1, q.p2, p.p2));
}

} // namespace

Mover::~Mover() = default;

void Mover::initCollision(float newX, float newY, float newRadius)
{
    Point::x = truncateToInt(newX);
    Point::y = truncateToInt(newY);
    radius = newRadius;
    // A node that already exists keeps its old cell, even though the position and radius have
    // changed; updateCell moves it.
    if (!cell) {
        cell = std::make_unique<Cell>(this);
        cell->place(Point::x, Point::y, radius);
    }
}

Mover* Mover::findHit(CellList& grid)
{
    int index = cell->index;
    if (Mover* found = searchCell(grid, index))
        return found;
    for (int level = cell->level; level > 0; --level) {
        // The parent's index in the level-by-level array: 85, the first cell of level 4, leads to
        // 21, 5, 1 and 0.
        index = (index - 1) / 4;
        if (Mover* found = searchCell(grid, index))
            return found;
    }
    Mover* found = nullptr;
    searchSubtree(grid, cell->index, found);
    return found;
}

void Mover::searchSubtree(CellList& grid, int index, Mover*& found)
{
    // The children of a cell are four neighbours in the array. The bound ends the recursion at
    // level 4, where the first child of cell 85 would be 341.
    for (int child = 4 * index + 1; child <= 4 * index + 4 && child < CellList::kCellCount; ++child) {
        found = searchCell(grid, child);
        if (found)
            return;
        searchSubtree(grid, child, found);
        if (found)
            return;
    }
}

Mover* Mover::searchCell(CellList& grid, int index)
{
    Cell& listHead = grid.head(index);
    // Walks from the most recently appended node backwards. hitTest must not unlink the node: it
    // would then point to itself and the walk would not return to the head.
    for (Cell* node = listHead.prev; node != &listHead; node = node->prev) {
        Mover* result = hitTest(node->owner);
        if (result != nullptr && result != this)
            return result;
    }
    return nullptr;
}

Mover* Mover::hitTest(Mover* other)
{
    const float sumRadius = other->radius + radius;
    const std::int64_t dx = std::int64_t{other->x} - x;
    const std::int64_t dy = std::int64_t{other->y} - y;

    const float speed = other->getSpeed();
    // Only the other body's speed counts here, not this one's.
    if (speed > sumRadius) {
        const float theta = static_cast<float>(other->getAngle() * static_cast<double>(kTwoPi));
        const playmath::SinCos turn = playmath::sinCos(theta);
        const float c = turn.cos;
        const float s = turn.sin;
        float px = static_cast<float>(other->x) + speed * c;
        float py = static_cast<float>(other->y) + speed * s;
        int sample = 0;
        // With speed 30 and radii 6 (this body) and 4, the quotient is 3, so three points are
        // tried, 30, 36 and 42 pixels ahead of the other body.
        do {
            const float sx = px - static_cast<float>(x);
            const float sy = py - static_cast<float>(y);
            // The outline answer is final even when it is null: the circle test below is then not
            // reached.
            if (radius * radius > sx * sx + sy * sy)
                return preciseTest(other);
            ++sample;
            px += radius * c;
            py += radius * s;
        } while (speed / sumRadius > static_cast<float>(sample));
    }

    const float fdx = static_cast<float>(dx);
    const float fdy = static_cast<float>(dy);
    // The comparison is strict, so with radii 5 and 3 a distance of exactly 8 is no hit.
    if (sumRadius * sumRadius > fdx * fdx + fdy * fdy && other != this)
        return preciseTest(other);
    return nullptr;
}

// Only crossing or touching outlines count; a shape lying wholly inside the other gives null.
Mover* Mover::preciseTest(Mover* other)
{
    const std::shared_ptr<const ImageElement> shapeA = hitShape();
    const std::shared_ptr<const ImageElement> shapeB = other->hitShape();
    if (!shapeA || !shapeB || shapeB->segments.empty())
        return nullptr;
    const Placement placementA(*this, *shapeA->size);
    const Placement placementB(*other, *shapeB->size);
    // The other body's segments are placed once, not once per segment of this body (the boss's outline
    // has hundreds), into storage kept from call to call. A segment of this body that lies clear of the box
    // around all of them is clear of each, so it is skipped without changing the answer.
    static std::vector<ScreenSegment> placedB;
    // Emptying keeps the capacity. The vector is shared by all bodies, so two of these tests must
    // not run at once.
    placedB.clear();
    // A box held as a segment, smallest corner in p1 and largest in p2. It starts inside out so
    // that the first segment sets all four sides.
    ScreenSegment boxB{{INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN}};
    for (const auto& segmentB : shapeB->segments) {
        const ScreenSegment q = mapSegment(placementB, *segmentB);
        placedB.push_back(q);
        boxB.p1.x = std::min({boxB.p1.x, q.p1.x, q.p2.x});
        boxB.p1.y = std::min({boxB.p1.y, q.p1.y, q.p2.y});
        boxB.p2.x = std::max({boxB.p2.x, q.p1.x, q.p2.x});
        boxB.p2.y = std::max({boxB.p2.y, q.p1.y, q.p2.y});
    }
    for (const auto& segmentA : shapeA->segments) {
        const ScreenSegment p = mapSegment(placementA, *segmentA);
        if (apart(p, boxB))
            continue;
        for (const ScreenSegment& q : placedB) {
            if (intersect(p, q))
                return other;
        }
    }
    return nullptr;
}

std::shared_ptr<const ImageElement> Mover::hitShape() const
{
    std::shared_ptr<const ImageElement> shape = getImage();
    // The sheet is asked only when there is no picture, so a picture without a size does not fall
    // back to it.
    if (!shape)
        shape = getBulletImage();
    // A shape registered without a size cannot be placed, so it cannot be hit.
    if (shape && !shape->size)
        return nullptr;
    return shape;
}

std::array<int, 4> Mover::getBounds() const
{
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const float side = 2.0f * radius;
    return {static_cast<int>(fx - radius / 2.0f), static_cast<int>(fy - radius / 2.0f),
            static_cast<int>(side), static_cast<int>(side)};
}

void Mover::updateCell(CellList& grid)
{
    x = truncateToInt(getX());
    y = truncateToInt(getY());
    // Outside the area the new position is kept but the node stays linked in its old cell, where
    // searches still reach it.
    if (x < kGridLeft || x > kGridRight || y < kGridTop || y > kGridBottom)
        return;
    if (!cell)
        return;
    cell->unlink();
    // place must come before append, which picks the list by the index computed here.
    cell->place(x, y, radius);
    grid.append(*cell);
}

std::shared_ptr<ImageElementEx> Mover::getImage() const
{
    return nullptr;
}

std::shared_ptr<ImageBulletElementEx> Mover::getBulletImage() const
{
    return nullptr;
}

// Afterwards updateCell only copies the position, and findHit, which reads the node unchecked,
// needs a new initCollision first.
void Mover::releaseCell()
{
    cell.reset();
}
