#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

// The one drawing target: a window with an accelerated renderer, or (headless) a software renderer on
// a 1280 x 960 surface. Every draw goes through here so that the blend mode, the draw mode and the mask
// screen apply to pictures, shapes and text alike.
namespace platform::internal
{

class MaskScreen;

// The drawing target and the drawing state shared by every draw.
class Renderer
{
  public:
    static constexpr int kLogicalWidth = 1280;
    static constexpr int kLogicalHeight = 960;

    // Opens the window (title, client size = logical size x scale, or the whole desktop) or the offscreen
    // surface.
    bool open(bool headless, const std::string& title, double scaleX, double scaleY, bool fullscreen);
    // Desktop fullscreen on or off; false headless or when the window manager refuses.
    bool setFullscreen(bool on);
    bool fullscreen() const;
    // The windowed size as a scale of the logical size (kept for when fullscreen is left).
    void setWindowScale(double scaleX, double scaleY);
    // Destroys the renderer and the window or surface; the textures must be gone first.
    void close();
    bool isOpen() const { return renderer_ != nullptr; }
    // The SDL renderer, null while closed.
    SDL_Renderer* sdl() const { return renderer_; }
    // The window, null when headless or closed.
    SDL_Window* window() const { return window_; }

    // The blend mode (DX_BLENDMODE_*) and its opacity 0..255, in force until changed.
    void setBlendMode(int mode, int param);
    int blendMode() const { return blendMode_; }
    int blendParam() const { return blendParam_; }
    // The filter (DX_DRAWMODE_*) for scaled and turned pictures, in force until changed.
    void setDrawMode(int mode);
    int drawMode() const { return drawMode_; }
    // No blending, nearest filtering, no mask screen.
    void resetDrawState();

    // The mask screen in use, or null; while set, draws reach only its open pixels.
    void setMaskScreen(MaskScreen* mask);
    MaskScreen* maskScreen() const { return mask_; }

    // angleDegrees clockwise about center (relative to destination; null = its middle).
    void drawTexture(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& destination,
                     double angleDegrees, const SDL_FPoint* center, SDL_RendererFlip flip, bool transFlag);
    // Textured triangles; bounds encloses them (used to skip closed parts of the mask screen).
    void drawGeometry(SDL_Texture* texture, const SDL_Vertex* vertices, int vertexCount, const int* indices,
                      int indexCount, const SDL_FRect& bounds, bool transFlag);
    // The colour a textured vertex carries under the blend mode in force.
    SDL_Color vertexColour() const;
    // A filled box or its one-pixel outline in colour 0xRRGGBB.
    void drawBox(const SDL_FRect& box, unsigned int colour, bool fill);

    // Blackens the whole back buffer, mask or not.
    void clear();
    // Shows the back buffer (headless: the surface simply keeps it).
    void present();
    // Output pixels per logical pixel as shown (1 for the offscreen surface or while closed).
    double shownScale() const;
    // The back buffer as 0xAARRGGBB, kLogicalWidth x kLogicalHeight.
    bool readPixels(std::vector<std::uint32_t>& pixels);

  private:
    struct Blend {
        SDL_BlendMode mode;
        Uint8 alpha;
    };
    // The SDL blending for the blend mode in force; transFlag: the source's own alpha counts.
    Blend blend(bool transFlag) const;
    // Blending, opacity and filter of a texture for the draw about to be queued.
    void applyTextureState(SDL_Texture* texture, bool transFlag);
    // Blending and colour of the renderer's own boxes.
    void applyDrawColourState(unsigned int colour);
    void removeClip();
    // Puts the window where fullscreen or the windowed size wants it when no window manager does
    // (internal/UnmanagedWindow.h).
    void placeUnmanaged(bool fullscreen);
    // Runs draw once per open rectangle of the mask screen that meets bounds (once, unclipped, without one).
    template <class Draw> void drawThroughMask(const SDL_FRect& bounds, Draw&& draw);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* target_ = nullptr;
    // The window's size out of fullscreen, in points.
    int windowedWidth_ = 0;
    int windowedHeight_ = 0;
    int blendMode_ = 0;
    int blendParam_ = 255;
    int drawMode_ = 0;
    MaskScreen* mask_ = nullptr;
    bool clipped_ = false;
};

// The renderer shared by the whole platform.
Renderer& activeRenderer();

} // namespace platform::internal
