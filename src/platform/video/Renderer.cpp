/*
 * Carries out picture, triangle and box draws on one SDL renderer, whose output is either a window
 * or a 1280 x 960 surface in memory. open makes that renderer; until it succeeds, draws return
 * without effect. Blend mode, draw mode and mask screen stay set between draws: each draw turns
 * the modes into SDL state and then goes through drawThroughMask, which repeats it for the open
 * parts of the mask. shownScale and the window path of readPixels use LetterboxViewport to find
 * the picture within the output.
 */
#include "platform/video/Renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <utility>

#include "platform/video/Graphics.h"
#include "platform/video/Letterbox.h"
#include "platform/video/internal/MaskScreen.h"
#include "platform/video/internal/UnmanagedWindow.h"

namespace platform::internal
{

namespace
{

SDL_Renderer* createWindowRenderer(SDL_Window* window)
{
    // The OpenGL backend beats the GLES2 one on Mesa; SDL falls back to any other driver by itself,
    // and to the software renderer without vsync as a last resort.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) {
        // The second attempt passes no flags, so vsync is no longer required; a null result is
        // passed on for open to report.
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
        renderer = SDL_CreateRenderer(window, -1, 0);
    }
    return renderer;
}

bool overlaps(const SDL_Rect& rect, const SDL_FRect& bounds)
{
    // Edges that only touch do not count: bounds ending at x = 100 miss a rectangle that starts at
    // x = 100.
    return bounds.x < static_cast<float>(rect.x + rect.w) &&
           bounds.x + bounds.w > static_cast<float>(rect.x) &&
           bounds.y < static_cast<float>(rect.y + rect.h) && bounds.y + bounds.h > static_cast<float>(rect.y);
}

// The axis-aligned box around a destination turned about its centre.
SDL_FRect turnedBounds(const SDL_FRect& destination, double angleDegrees, const SDL_FPoint* center)
{
    if (angleDegrees == 0.0)
        return destination;
    const float cx = destination.x + (center ? center->x : destination.w * 0.5f);
    const float cy = destination.y + (center ? center->y : destination.h * 0.5f);
    const double radians = angleDegrees * std::numbers::pi / 180.0;
    const auto c = static_cast<float>(std::cos(radians));
    const auto s = static_cast<float>(std::sin(radians));
    // The box grows from the pivot, so it contains the pivot even when that lies outside the
    // picture; it can come out larger than the turned picture but not smaller.
    float minX = cx, maxX = cx, minY = cy, maxY = cy;
    const float xs[2] = {destination.x - cx, destination.x + destination.w - cx};
    const float ys[2] = {destination.y - cy, destination.y + destination.h - cy};
    for (float dx : xs)
        for (float dy : ys) {
            // With y pointing down this turns clockwise. A 100 x 50 destination at (0, 0) turned
            // 90 degrees about its middle (50, 25) spans x 25 to 75 and y -25 to 75.
            const float x = cx + dx * c - dy * s;
            const float y = cy + dx * s + dy * c;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    return {minX, minY, maxX - minX, maxY - minY};
}

// The window's client size in points at a scale of the logical size.
std::pair<int, int> windowSize(double scaleX, double scaleY)
{
    // A scale of 0.5 gives 640 x 480; a zero or negative scale still gives a window of 1 x 1.
    return {std::max(1, static_cast<int>(std::lround(Renderer::kLogicalWidth * scaleX))),
            std::max(1, static_cast<int>(std::lround(Renderer::kLogicalHeight * scaleY)))};
}

} // namespace

Renderer& activeRenderer()
{
    // Made on the first call in the closed state; it has a window or surface only between open and
    // close.
    static Renderer renderer;
    return renderer;
}

bool Renderer::open(bool headless, const std::string& title, double scaleX, double scaleY, bool fullscreen)
{
    // Queue draws instead of issuing each at once; SDL turns batching off for an explicitly chosen
    // driver unless asked.
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    if (headless) {
        target_ =
            SDL_CreateRGBSurfaceWithFormat(0, kLogicalWidth, kLogicalHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        if (target_)
            renderer_ = SDL_CreateSoftwareRenderer(target_);
    } else {
        const auto [width, height] = windowSize(scaleX, scaleY);
        // Remembered even when opening in fullscreen, because placeUnmanaged(false) later needs
        // the size to go back to.
        windowedWidth_ = width;
        windowedHeight_ = height;
        // High-DPI: the renderer draws into the window's pixels, not its points, so the picture stays sharp.
        const Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI |
                             (fullscreen ? Uint32{SDL_WINDOW_FULLSCREEN_DESKTOP} : Uint32{0});
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                   height, flags);
        if (window_)
            renderer_ = createWindowRenderer(window_);
        // After the renderer, which may make the window anew for its driver.
        if (renderer_ && fullscreen)
            placeUnmanaged(true);
        // The logical size letterboxes the picture on an output of another shape (LetterboxViewport).
        if (renderer_)
            SDL_RenderSetLogicalSize(renderer_, kLogicalWidth, kLogicalHeight);
    }
    // Reached with null whichever step failed: the surface, the window or the renderer. The SDL
    // error is printed before close, whose own SDL calls could replace it, and close then releases
    // whatever was made.
    if (!renderer_) {
        std::fprintf(stderr, "Cannot open the screen: %s\n", SDL_GetError());
        close();
        return false;
    }
    resetDrawState();
    clear();
    return true;
}

bool Renderer::setFullscreen(bool on)
{
    if (!window_)
        return false;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        return false;
    // Runs only after SDL has accepted the switch, so a refused one leaves the window where it
    // was.
    placeUnmanaged(on);
    return true;
}

void Renderer::placeUnmanaged(bool fullscreen)
{
    SDL_Rect display{};
    // Uses the display the window is on now; if its bounds cannot be read, the window is not
    // moved.
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &display) == 0)
        placeIfUnmanaged(window_, unmanagedWindowPlace(fullscreen, display, windowedWidth_, windowedHeight_));
}

void Renderer::setWindowScale(double scaleX, double scaleY)
{
    if (!window_)
        return;
    const auto [width, height] = windowSize(scaleX, scaleY);
    windowedWidth_ = width;
    windowedHeight_ = height;
    SDL_SetWindowSize(window_, width, height);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

bool Renderer::fullscreen() const
{
    // The desktop flag is made of several bits that include the plain fullscreen one, so this is
    // true for either kind of fullscreen.
    return window_ && (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void Renderer::close()
{
    // The renderer goes first because it draws into the window or surface destroyed after it.
    if (renderer_)
        SDL_DestroyRenderer(renderer_);
    if (window_)
        SDL_DestroyWindow(window_);
    if (target_)
        SDL_FreeSurface(target_);
    // With the pointers null, a second close does nothing and later draws return early. The mask
    // screen is only forgotten, not deleted, since it belongs to the caller.
    renderer_ = nullptr;
    window_ = nullptr;
    target_ = nullptr;
    mask_ = nullptr;
    clipped_ = false;
}

void Renderer::setBlendMode(int mode, int param)
{
    blendMode_ = mode;
    // Keeps the value within the Uint8 that blend casts it to: 300 becomes 255 and -5 becomes 0.
    blendParam_ = std::clamp(param, 0, 255);
}

void Renderer::setDrawMode(int mode)
{
    drawMode_ = mode;
}

void Renderer::resetDrawState()
{
    blendMode_ = DX_BLENDMODE_NOBLEND;
    blendParam_ = 255;
    drawMode_ = DX_DRAWMODE_NEAREST;
    mask_ = nullptr;
    removeClip();
}

void Renderer::setMaskScreen(MaskScreen* mask)
{
    // Only the pointer is kept, so the mask screen must be unset here before it is destroyed. A
    // new mask takes effect at the next draw, while null lifts the clip at once.
    mask_ = mask;
    if (!mask_)
        removeClip();
}

void Renderer::removeClip()
{
    if (clipped_ && renderer_)
        SDL_RenderSetClipRect(renderer_, nullptr);
    clipped_ = false;
}

// Issues the draw once per open rectangle of the mask screen that it touches, clipped to it.
template <class Draw> void Renderer::drawThroughMask(const SDL_FRect& bounds, Draw&& draw)
{
    if (!mask_) {
        removeClip();
        draw();
        return;
    }
    // The open rectangles must not overlap one another, or a blended draw would land twice on the
    // shared pixels. The last clip stays set after the loop; the next unmasked draw or clear
    // removes it.
    for (const SDL_Rect& rect : mask_->openRects()) {
        if (!overlaps(rect, bounds))
            continue;
        SDL_RenderSetClipRect(renderer_, &rect);
        clipped_ = true;
        draw();
    }
}

Renderer::Blend Renderer::blend(bool transFlag) const
{
    // Under ALPHA and ADD transFlag has no say. With any other mode it chooses between blending
    // and plain overwriting, and blendParam_ is ignored: opacity is 255 even if 128 was set.
    if (blendMode_ == DX_BLENDMODE_ALPHA)
        return {SDL_BLENDMODE_BLEND, static_cast<Uint8>(blendParam_)};
    if (blendMode_ == DX_BLENDMODE_ADD)
        return {SDL_BLENDMODE_ADD, static_cast<Uint8>(blendParam_)};
    return {transFlag ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE, 255};
}

void Renderer::applyTextureState(SDL_Texture* texture, bool transFlag)
{
    const Blend state = blend(transFlag);
    SDL_SetTextureBlendMode(texture, state.mode);
    SDL_SetTextureAlphaMod(texture, state.alpha);
    const SDL_ScaleMode scale =
        drawMode_ == DX_DRAWMODE_BILINEAR ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    // Preset to the wanted filter, so a failed query counts as no change and causes no flush.
    SDL_ScaleMode current = scale;
    SDL_GetTextureScaleMode(texture, &current);
    if (current != scale) {
        // The filter is a property of the texture applied at once, not per queued draw: draws already
        // queued with this texture must be carried out under the old filter first.
        SDL_RenderFlush(renderer_);
        SDL_SetTextureScaleMode(texture, scale);
    }
}

void Renderer::applyDrawColourState(unsigned int colour)
{
    // Boxes have no alpha of their own, so without a blend mode they overwrite what is below.
    const Blend state = blend(false);
    SDL_SetRenderDrawBlendMode(renderer_, state.mode);
    // The casts keep the low byte of each shift: 0x123456 gives red 0x12, green 0x34 and blue
    // 0x56, and bits above the red byte are dropped.
    SDL_SetRenderDrawColor(renderer_, static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 8),
                           static_cast<Uint8>(colour), state.alpha);
}

SDL_Color Renderer::vertexColour() const
{
    // SDL_RenderGeometry ignores the texture's alpha modulation, so the opacity has to travel in
    // the vertices; callers of drawGeometry must fill them with this colour. The flag passed to
    // blend affects only its mode, not the alpha used here.
    return {255, 255, 255, blend(true).alpha};
}

void Renderer::drawTexture(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& destination,
                           double angleDegrees, const SDL_FPoint* center, SDL_RendererFlip flip,
                           bool transFlag)
{
    if (!renderer_ || !texture)
        return;
    applyTextureState(texture, transFlag);
    const bool plain = angleDegrees == 0.0 && flip == SDL_FLIP_NONE;
    // Without a mask the bounds go unused, so the turned box is worked out only when there is one.
    // Mirroring stays within the same rectangle and needs no allowance.
    const SDL_FRect bounds = mask_ ? turnedBounds(destination, angleDegrees, center) : destination;
    drawThroughMask(bounds, [&] {
        if (plain)
            SDL_RenderCopyF(renderer_, texture, source, &destination);
        else
            SDL_RenderCopyExF(renderer_, texture, source, &destination, angleDegrees, center, flip);
    });
}

void Renderer::drawGeometry(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount,
                            const int* indices, int indexCount, const SDL_FRect& bounds, bool transFlag)
{
    if (!renderer_ || !texture)
        return;
    applyTextureState(texture, transFlag);
    // The caller's bounds are taken as given: if they are too small, parts of the triangles go
    // missing under a mask.
    drawThroughMask(
        bounds, [&] { SDL_RenderGeometry(renderer_, texture, vertices, vertexCount, indices, indexCount); });
}

void Renderer::drawBox(const SDL_FRect& box, unsigned int colour, bool fill)
{
    if (!renderer_)
        return;
    applyDrawColourState(colour);
    drawThroughMask(box, [&] {
        if (fill)
            SDL_RenderFillRectF(renderer_, &box);
        else
            SDL_RenderDrawRectF(renderer_, &box);
    });
}

void Renderer::clear()
{
    if (!renderer_)
        return;
    // Clearing covers the whole screen whatever the mask; the next masked draw clips again.
    removeClip();
    // This replaces the renderer's draw colour, which is why drawBox sets its own each time.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
}

void Renderer::present()
{
    // SDL treats the back buffer as invalid after presenting, so a window's frame must be read
    // before this call and drawn anew after it.
    if (renderer_)
        SDL_RenderPresent(renderer_);
}

double Renderer::shownScale() const
{
    if (!renderer_ || target_)
        return 1.0;
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    const Viewport shownArea = LetterboxViewport(outputWidth, outputHeight);
    // A 1920 x 1080 output shows the picture 1080 high, giving 1080 / 960 = 1.125. If the output
    // size is unknown the viewport is empty and the scale is 1.
    return shownArea.height > 0 ? static_cast<double>(shownArea.height) / kLogicalHeight : 1.0;
}

bool Renderer::readPixels(std::vector<std::uint32_t>& pixels)
{
    if (!renderer_)
        return false;
    // Resized before reading, so on failure the vector has full size but its contents mean
    // nothing.
    pixels.resize(static_cast<std::size_t>(kLogicalWidth) * kLogicalHeight);
    if (target_)
        return SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(),
                                    kLogicalWidth * 4) == 0;
    // A scaled or letterboxed window: the picture is read as shown (in output pixels, without the bars)
    // and sampled back to the logical size.
    int outputWidth = 0, outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    const Viewport shownArea = LetterboxViewport(outputWidth, outputHeight);
    const int shownWidth = std::max(1, shownArea.width);
    const int shownHeight = std::max(1, shownArea.height);
    std::vector<std::uint32_t> shown(static_cast<std::size_t>(shownWidth) * shownHeight);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shown.data(), shownWidth * 4) != 0)
        return false;
    // Nearest sampling, multiplying before dividing so the index stays below the shown size. In a
    // 640 x 480 window, columns 0 and 1 both read shown column 0, and column 1279 reads 639.
    for (int y = 0; y < kLogicalHeight; ++y)
        for (int x = 0; x < kLogicalWidth; ++x)
            pixels[static_cast<std::size_t>(y) * kLogicalWidth + x] =
                shown[static_cast<std::size_t>(y * shownHeight / kLogicalHeight) * shownWidth +
                      x * shownWidth / kLogicalWidth];
    return true;
}

} // namespace platform::internal

namespace platform::internal
{

SDL_Renderer* renderer()
{
    return activeRenderer().sdl();
}

void drawTexture(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& destination,
                 double angleDegrees, const SDL_FPoint* center, SDL_RendererFlip flip, bool transFlag)
{
    // Goes through the shared renderer, so the modes and mask in force apply, and nothing happens
    // while it is closed or the texture is null.
    activeRenderer().drawTexture(texture, source, destination, angleDegrees, center, flip, transFlag);
}

} // namespace platform::internal
