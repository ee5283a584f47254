/*
 * Draws pictures at a point, stretched between two corners, or scaled and turned about a point,
 * and passes blend and draw modes on to the active renderer. Each drawing function first offers
 * its arguments, as given, to the draw recorder, then has viewGraph turn the handle into a
 * texture, source rectangle and size, and last hands the renderer a destination rectangle. A
 * handle that cannot be viewed gives -1, though the call has been offered to the recorder by then.
 * The modes live in the renderer, so they must be set before the draws they are meant for.
 */
#include <cmath>
#include <numbers>
#include <utility>

#include "platform/video/Graphics.h"
#include "platform/video/Renderer.h"
#include "platform/video/VideoService.h"
#include "platform/video/internal/Graphs.h"

namespace platform
{

namespace
{

// The renderer is given degrees while callers pass radians: pi / 2 becomes 90.
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// Recorded arguments are all doubles, so a flag is kept among them as 1 or 0.
double flag(bool value)
{
    return value ? 1.0 : 0.0;
}

// The picture's point (centerX, centerY), scaled by exRate, placed at (x, y) and turned about it.
int drawTurned(float x, float y, float centerX, float centerY, double exRate, double angle, int graph,
               bool transFlag, bool turnFlag, bool centred)
{
    internal::GraphView view;
    if (!internal::viewGraph(graph, transFlag, view))
        return -1;
    // The picture's size is known only after viewGraph, so callers that turn about the middle pass
    // zeros, which are replaced here.
    if (centred) {
        centerX = view.width * 0.5f;
        centerY = view.height * 0.5f;
    }
    const auto scale = static_cast<float>(exRate);
    // Placed so that the scaled centre falls on (x, y): a 100 by 50 picture centred at (200, 100)
    // with exRate 2 has its centre at (50, 25), so its corner goes to (100, 50) and its size is
    // 200 by 100.
    const SDL_FRect destination{x - centerX * scale, y - centerY * scale, view.width * scale,
                                view.height * scale};
    // Measured from the destination's corner and not from the screen's, hence scaled but without x
    // and y; (100, 50) in the same example. turnFlag does not change it.
    const SDL_FPoint center{centerX * scale, centerY * scale};
    internal::activeRenderer().drawTexture(view.texture, view.source, destination, angle * kDegreesPerRadian,
                                           &center, turnFlag ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE,
                                           transFlag);
    return 0;
}

} // namespace

int DrawGraph(int x, int y, int graph, bool transFlag)
{
    internal::recordDraw("DrawGraph", {static_cast<double>(x), static_cast<double>(y), flag(transFlag)},
                         graph);
    internal::GraphView view;
    if (!internal::viewGraph(graph, transFlag, view))
        return -1;
    const SDL_FRect destination{static_cast<float>(x), static_cast<float>(y), view.width, view.height};
    internal::activeRenderer().drawTexture(view.texture, view.source, destination, 0.0, nullptr,
                                           SDL_FLIP_NONE, transFlag);
    return 0;
}

int DrawExtendGraph(int x1, int y1, int x2, int y2, int graph, bool transFlag)
{
    internal::recordDraw("DrawExtendGraph",
                         {static_cast<double>(x1), static_cast<double>(y1), static_cast<double>(x2),
                          static_cast<double>(y2), flag(transFlag)},
                         graph);
    internal::GraphView view;
    if (!internal::viewGraph(graph, transFlag, view))
        return -1;
    // Corners given right to left or bottom to top mirror the picture.
    int flip = SDL_FLIP_NONE;
    // Swapping keeps the width from going negative: x1 = 300 and x2 = 100 become 100 and 300, a
    // width of 200 drawn mirrored. Equal corners give a width of 0.
    if (x2 < x1) {
        std::swap(x1, x2);
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (y2 < y1) {
        std::swap(y1, y2);
        flip |= SDL_FLIP_VERTICAL;
    }
    const SDL_FRect destination{static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2 - x1),
                                static_cast<float>(y2 - y1)};
    // Both flips can be set at once, which is why they are gathered in an int and cast back to
    // SDL's enum only here.
    internal::activeRenderer().drawTexture(view.texture, view.source, destination, 0.0, nullptr,
                                           static_cast<SDL_RendererFlip>(flip), transFlag);
    return 0;
}

int DrawRotaGraph(int x, int y, double exRate, double angle, int graph, bool transFlag, bool turnFlag)
{
    internal::recordDraw(
        "DrawRotaGraph",
        {static_cast<double>(x), static_cast<double>(y), exRate, angle, flag(transFlag), flag(turnFlag)},
        graph);
    return drawTurned(static_cast<float>(x), static_cast<float>(y), 0.0f, 0.0f, exRate, angle, graph,
                      transFlag, turnFlag, true);
}

int DrawRotaGraphF(float x, float y, double exRate, double angle, int graph, bool transFlag, bool turnFlag)
{
    internal::recordDraw("DrawRotaGraphF", {x, y, exRate, angle, flag(transFlag), flag(turnFlag)}, graph);
    return drawTurned(x, y, 0.0f, 0.0f, exRate, angle, graph, transFlag, turnFlag, true);
}

int DrawRotaGraph2F(float x, float y, float centerX, float centerY, double exRate, double angle, int graph,
                    bool transFlag, bool turnFlag)
{
    internal::recordDraw("DrawRotaGraph2F",
                         {x, y, centerX, centerY, exRate, angle, flag(transFlag), flag(turnFlag)}, graph);
    return drawTurned(x, y, centerX, centerY, exRate, angle, graph, transFlag, turnFlag, false);
}

int SetDrawBlendMode(int blendMode, int blendParam)
{
    internal::activeRenderer().setBlendMode(blendMode, blendParam);
    return 0;
}

int SetDrawMode(int drawMode)
{
    internal::activeRenderer().setDrawMode(drawMode);
    return 0;
}

double GetShownScale()
{
    return internal::activeRenderer().shownScale();
}

} // namespace platform
