/*
 * Keeps strings as textures and as measured widths, both looked up by a key made of font id, kind
 * and text. On a miss, get has the font render a surface, uploads it and stores the texture, while
 * width stores a number. Both build their key in the one buffer probe_, so a key holds only until
 * keyOf is called again.
 */
#include "platform/text/internal/FontCache.h"

#include "platform/text/internal/FontCacheCounter.h"
#include "platform/text/internal/FontInstance.h"
#include "platform/video/VideoService.h"

namespace platform::internal
{

namespace
{

int rasterisations = 0;

constexpr char kWidthKey = 'w';

// Uploads a rendered surface and frees it; null when there was nothing to upload.
SDL_Texture* upload(SDL_Surface* surface, int* width, int* height)
{
    if (!surface)
        return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer(), surface);
    *width = surface->w;
    *height = surface->h;
    // The texture has its own copy of the pixels, so the surface can go once its size has been
    // read.
    SDL_FreeSurface(surface);
    return texture;
}

} // namespace

int textRasterisationCount()
{
    return rasterisations;
}

RenderedText::~RenderedText()
{
    if (fill)
        SDL_DestroyTexture(fill);
    if (edge)
        SDL_DestroyTexture(edge);
}

const std::string& FontCache::keyOf(const FontInstance& font, char kind, const char* text)
{
    const unsigned long long id = font.id();
    // The id takes a fixed number of bytes, so the kind and text that follow cannot run into it.
    probe_.assign(reinterpret_cast<const char*>(&id), sizeof id);
    probe_.push_back(kind);
    probe_.append(text);
    return probe_;
}

const RenderedText* FontCache::get(const FontInstance& font, bool antialiased, bool edged, const char* text)
{
    if (!*text || !renderer())
        return nullptr;
    const std::string& key = keyOf(font, static_cast<char>((antialiased ? 1 : 0) | (edged ? 2 : 0)), text);
    if (const RenderedText* found = rendered_.find(key))
        return found;
    // A miss counts once, even when it renders both fill and edge.
    ++rasterisations;
    RenderedText& rendered = rendered_.add(key, font.id());
    rendered.fill = upload(font.renderFill(text, antialiased), &rendered.width, &rendered.height);
    if (edged)
        rendered.edge = upload(font.renderEdge(text, antialiased), &rendered.edgeWidth, &rendered.edgeHeight);
    if (rendered.fill)
        return &rendered;
    // A hit is returned unchecked, so an entry without a fill must not stay; the next call tries
    // the text again.
    rendered_.erase(key);
    return nullptr;
}

int FontCache::width(const FontInstance& font, const char* text)
{
    if (!*text)
        return 0;
    const std::string& key = keyOf(font, kWidthKey, text);
    if (const int* found = widths_.find(key))
        return *found;
    const int measured = font.width(text);
    widths_.add(key, font.id()) = measured;
    return measured;
}

void FontCache::forget(const FontInstance& font)
{
    rendered_.forget(font.id());
    widths_.forget(font.id());
}

} // namespace platform::internal
