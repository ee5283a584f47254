#pragma once

#include "platform/text/internal/FontFace.h"

#include <SDL.h>
#include <SDL_ttf.h>

namespace platform::internal
{

// The look a font is opened with; fonts that agree on all of it share one instance.
struct FontStyle {
    int size = 16;
    bool bold = false;
    bool italic = false;
    // Width of the outline in pixels; 0 for text without an edge.
    int edgeSize = 0;

    bool operator==(const FontStyle&) const = default;
};

// A face opened in one style: the fill font and, for edged text, a separate outline font (setting an
// outline on a font throws its glyph cache away, so fill and edge never share one).
class FontInstance
{
  public:
    FontInstance(const FontFace& face, const FontStyle& style);
    ~FontInstance();
    FontInstance(const FontInstance&) = delete;
    FontInstance& operator=(const FontInstance&) = delete;

    // Both fonts could be opened.
    bool valid() const { return fill_ && (style_.edgeSize == 0 || edge_); }
    // Never reused, so that rendered strings of a closed font are never mistaken for another's.
    unsigned long long id() const { return id_; }
    const FontFace& face() const { return face_; }
    const FontStyle& style() const { return style_; }
    // Width in pixels of a UTF-8 text (null-terminated).
    int width(const char* text) const;
    // The text as white glyphs (alpha = coverage); null for an empty text. The caller frees the surface.
    SDL_Surface* renderFill(const char* text, bool antialiased) const;
    // The text's outline as white glyphs, edgeSize() larger on every side than the fill; null without an
    // edge.
    SDL_Surface* renderEdge(const char* text, bool antialiased) const;

  private:
    FontFace face_;
    FontStyle style_;
    unsigned long long id_;
    TTF_Font* fill_ = nullptr;
    TTF_Font* edge_ = nullptr;
};

} // namespace platform::internal
