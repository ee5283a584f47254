#pragma once

#include "platform/text/internal/FontLru.h"

#include <SDL.h>

#include <cstddef>
#include <string>

namespace platform::internal
{

class FontInstance;

// A string rasterised once: white glyph textures, coloured at draw time by the texture colour.
struct RenderedText {
    RenderedText() = default;
    ~RenderedText();
    RenderedText(const RenderedText&) = delete;
    RenderedText& operator=(const RenderedText&) = delete;

    SDL_Texture* fill = nullptr;
    // The outline, edgeSize larger on every side than the fill; null for text without an edge.
    SDL_Texture* edge = nullptr;
    int width = 0;
    int height = 0;
    int edgeWidth = 0;
    int edgeHeight = 0;
};

// The strings drawn and measured lately, so that text drawn every frame is shaped and rasterised once.
class FontCache
{
  public:
    FontCache(std::size_t renderedCapacity, std::size_t widthCapacity)
        : rendered_(renderedCapacity), widths_(widthCapacity)
    {
    }

    // The text rendered in the font (rasterised on first use); null for an empty text or without a renderer.
    const RenderedText* get(const FontInstance& font, bool antialiased, bool edged, const char* text);
    // The text's width in the font (measured on first use).
    int width(const FontInstance& font, const char* text);
    // Drops the strings of a font that is being closed.
    void forget(const FontInstance& font);

  private:
    // Sets probe_ to the key of a text in a font; kind tells rendered variants and widths apart.
    const std::string& keyOf(const FontInstance& font, char kind, const char* text);

    FontLru<RenderedText> rendered_;
    FontLru<int> widths_;
    // Reused for every lookup so that a cache hit allocates nothing.
    std::string probe_;
};

} // namespace platform::internal
