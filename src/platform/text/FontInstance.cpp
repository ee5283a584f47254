/*
 * Opens a face in one style, then measures and renders text with it: widths and letters come from
 * the fill font, outlines from a second font opened only when the style has an edge.
 */
#include "platform/text/internal/FontInstance.h"

namespace platform::internal
{

namespace
{

unsigned long long nextInstanceId = 1;

TTF_Font* openStyled(const FontFace& face, const FontStyle& style, int outline)
{
    TTF_Font* font = face.open(style.size);
    if (!font)
        return nullptr;
    TTF_SetFontStyle(font, (style.bold ? TTF_STYLE_BOLD : 0) | (style.italic ? TTF_STYLE_ITALIC : 0));
    if (outline > 0)
        TTF_SetFontOutline(font, outline);
    return font;
}

SDL_Surface* render(TTF_Font* font, const char* text, bool antialiased)
{
    if (!font || !*text)
        return nullptr;
    // Texture colouring multiplies, so white glyphs take on exactly the colour set at draw time.
    const SDL_Color white{255, 255, 255, 255};
    return antialiased ? TTF_RenderUTF8_Blended(font, text, white) : TTF_RenderUTF8_Solid(font, text, white);
}

} // namespace

FontInstance::FontInstance(const FontFace& face, const FontStyle& style)
    : face_(face), style_(style), id_(nextInstanceId++), fill_(openStyled(face, style, 0)),
      edge_(style.edgeSize > 0 ? openStyled(face, style, style.edgeSize) : nullptr)
{
}

FontInstance::~FontInstance()
{
    // Closed here while face_ still exists, because a font from memory goes on reading its bytes.
    if (fill_)
        TTF_CloseFont(fill_);
    if (edge_)
        TTF_CloseFont(edge_);
}

int FontInstance::width(const char* text) const
{
    int w = 0;
    int h = 0;
    // Measured on the fill font, so the outline is not counted; a failure gives 0, as an empty
    // text does.
    if (!fill_ || !*text || TTF_SizeUTF8(fill_, text, &w, &h) != 0)
        return 0;
    return w;
}

SDL_Surface* FontInstance::renderFill(const char* text, bool antialiased) const
{
    return render(fill_, text, antialiased);
}

SDL_Surface* FontInstance::renderEdge(const char* text, bool antialiased) const
{
    return render(edge_, text, antialiased);
}

} // namespace platform::internal
