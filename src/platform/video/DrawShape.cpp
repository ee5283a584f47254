/*
 * Draws plain boxes and the circular gauge. A box goes to the renderer as a rectangle, while the
 * gauge is built as a triangle fan around the picture's centre, with rimPoint finding where the
 * fan meets the picture's edge. The same offsets from the centre serve for both screen positions
 * and texture coordinates, so the picture is uncovered in place without being stretched.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "platform/video/Graphics.h"
#include "platform/video/Renderer.h"
#include "platform/video/VideoService.h"
#include "platform/video/internal/Graphs.h"

namespace platform
{

namespace
{

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The fan of a gauge: its centre, the rim points at the start, at each corner passed and at the end.
constexpr int kMaxGaugeVertices = 7;
// A fan of n vertices including its centre has n - 2 triangles: a full gauge has 7 vertices, 5
// triangles and 15 indices.
constexpr int kMaxGaugeIndices = (kMaxGaugeVertices - 2) * 3;

// Where a ray from the picture's centre, turned clockwise from 12 o'clock, leaves the picture.
SDL_FPoint rimPoint(double turn, float halfWidth, float halfHeight)
{
    // With y pointing down, a turn of 0 gives (0, -1), straight up, and a quarter turn gives (1,
    // 0), to the right.
    const double dx = std::sin(turn);
    const double dy = -std::cos(turn);
    // The ray stops at whichever edge it meets first, hence the smaller reach. An axis the ray
    // hardly moves along is skipped, which avoids dividing by nearly zero; sine and cosine are
    // never both that small, so the reach ends up finite.
    double reach = HUGE_VAL;
    if (std::abs(dx) > 1e-12)
        reach = halfWidth / std::abs(dx);
    if (std::abs(dy) > 1e-12)
        reach = std::min(reach, halfHeight / std::abs(dy));
    return {static_cast<float>(dx * reach), static_cast<float>(dy * reach)};
}

} // namespace

int DrawBox(int x1, int y1, int x2, int y2, unsigned int colour, bool fillFlag)
{
    internal::recordDraw("DrawBox",
                         {static_cast<double>(x1), static_cast<double>(y1), static_cast<double>(x2),
                          static_cast<double>(y2), static_cast<double>(colour), fillFlag ? 1.0 : 0.0});
    // Unlike DrawExtendGraph, reversed corners are not swapped: such a box draws nothing and still
    // counts as success. It has already been logged by then.
    if (x2 <= x1 || y2 <= y1)
        return 0;
    const SDL_FRect box{static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2 - x1),
                        static_cast<float>(y2 - y1)};
    internal::activeRenderer().drawBox(box, colour, fillFlag);
    return 0;
}

int DrawCircleGauge(int centerX, int centerY, double percent, int graph, double startPercent)
{
    internal::recordDraw("DrawCircleGauge",
                         {static_cast<double>(centerX), static_cast<double>(centerY), percent, startPercent},
                         graph);
    internal::GraphView view;
    if (!internal::viewGraph(graph, true, view))
        return -1;
    // Both ends are limited to 0 to 100 percent and become turns in radians, so 25 percent is pi /
    // 2. An end at or before the start draws nothing and answers 0.
    const double from = std::clamp(startPercent, 0.0, 100.0) / 100.0 * kTwoPi;
    const double to = std::clamp(percent, 0.0, 100.0) / 100.0 * kTwoPi;
    if (to <= from)
        return 0;

    const float halfWidth = view.width * 0.5f;
    const float halfHeight = view.height * 0.5f;
    // The turn from 12 o'clock to the top right corner, pi / 4 for a square picture. The other
    // corners follow by symmetry, in clockwise order, which the fan relies on.
    const double cornerTurn = std::atan2(halfWidth, halfHeight);
    const std::array<double, 4> corners{cornerTurn, std::numbers::pi - cornerTurn,
                                        std::numbers::pi + cornerTurn, kTwoPi - cornerTurn};

    std::array<SDL_FPoint, kMaxGaugeVertices> offsets;
    int count = 0;
    offsets[count++] = {0.0f, 0.0f};
    offsets[count++] = rimPoint(from, halfWidth, halfHeight);
    // Without the corners passed on the way, a straight line between two rim points would cut them
    // off. From 0 to 50 percent a square picture passes two corners, giving 5 vertices and 3
    // triangles. The strict comparisons keep a corner equal to either end from being added twice.
    for (double corner : corners)
        if (corner > from && corner < to)
            offsets[count++] = rimPoint(corner, halfWidth, halfHeight);
    offsets[count++] = rimPoint(to, halfWidth, halfHeight);

    // A null source means the whole texture, as viewGraph gives for movies.
    const SDL_Rect source =
        view.source ? *view.source : SDL_Rect{0, 0, view.textureWidth, view.textureHeight};
    const SDL_Color colour = internal::activeRenderer().vertexColour();
    std::array<SDL_Vertex, kMaxGaugeVertices> vertices;
    for (int i = 0; i < count; ++i) {
        // Texture coordinates are fractions of the whole sheet. For a 64 wide cell starting at 64
        // in a 256 wide texture, the centre is at 96 / 256 = 0.375.
        const float u = static_cast<float>(source.x) + halfWidth + offsets[i].x;
        const float v = static_cast<float>(source.y) + halfHeight + offsets[i].y;
        vertices[i] = {
            {static_cast<float>(centerX) + offsets[i].x, static_cast<float>(centerY) + offsets[i].y},
            colour,
            {u / static_cast<float>(view.textureWidth), v / static_cast<float>(view.textureHeight)}};
    }
    std::array<int, kMaxGaugeIndices> indices;
    int indexCount = 0;
    for (int i = 1; i + 1 < count; ++i) {
        indices[indexCount++] = 0;
        indices[indexCount++] = i;
        indices[indexCount++] = i + 1;
    }
    // The rectangle of the whole picture, not just of the part revealed.
    const SDL_FRect bounds{static_cast<float>(centerX) - halfWidth, static_cast<float>(centerY) - halfHeight,
                           view.width, view.height};
    internal::activeRenderer().drawGeometry(view.texture, vertices.data(), count, indices.data(), indexCount,
                                            bounds, true);
    return 0;
}

} // namespace platform
