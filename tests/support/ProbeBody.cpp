/*
 * Builds hit shapes out of line segments and a body that carries one, so collision tests need no
 * picture files.
 */
#include "support/ProbeBody.h"

#include <utility>

#include "resource/Size.h"

std::shared_ptr<ImageBulletElementEx> makeShape(int width, int height,
                                                std::initializer_list<LineSegment> runs)
{
    auto shape = std::make_shared<ImageBulletElementEx>("", Size(width, height));
    for (const LineSegment& run : runs)
        shape->segments.push_back(std::make_shared<LineSegment>(run));
    return shape;
}

std::shared_ptr<ImageBulletElementEx> makeFilledShape(int width, int height)
{
    auto shape = makeShape(width, height, {});
    // One run per row with both ends inclusive: width 4 and row 2 give {0, 2, 3, 2}.
    for (int row = 0; row < height; ++row)
        shape->segments.push_back(std::make_shared<LineSegment>(LineSegment{0, row, width - 1, row}));
    return shape;
}

ProbeBody::ProbeBody(float x, float y, std::shared_ptr<ImageBulletElementEx> shape)
    : posX(x), posY(y), shape(std::move(shape))
{
    // The parameter was moved from above and is now null, so the member must be named through
    // this.
    initCollision(x, y, this->shape->size->radius);
}

void ProbeBody::moveTo(float x, float y, CellList& grid)
{
    posX = x;
    posY = y;
    updateCell(grid);
}
