#pragma once

#include <SDL.h>

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>

namespace platform::internal {

class FontInstance;

// A string rasterised once: white glyph textures, coloured at draw time by the texture colour.
struct RenderedText {
    SDL_Texture* fill = nullptr;
    // The outline, edgeSize larger on every side than the fill; null for text without an edge.
    SDL_Texture* edge = nullptr;
    int width = 0;
    int height = 0;
    int edgeWidth = 0;
    int edgeHeight = 0;
};

// The strings drawn lately, so that text drawn every frame is rasterised once. Least recently drawn
// strings are dropped first once the cache holds its capacity.
class FontCache {
public:
    explicit FontCache(std::size_t capacity) : capacity_(capacity) {}
    ~FontCache() { clear(); }
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The text rendered in the font (rasterised on first use); null for an empty text or without a renderer.
    const RenderedText* get(const FontInstance& font, bool antialiased, bool edged, const char* text);
    // Drops the strings of a font that is being closed.
    void forget(const FontInstance& font);
    void clear();
    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::string key;
        unsigned long long fontId;
        RenderedText text;
    };

    static void release(Entry& entry);

    std::size_t capacity_;
    // Most recently drawn first.
    std::list<Entry> entries_;
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
    // Reused for every lookup so that a cache hit allocates nothing.
    std::string probe_;
};

} // namespace platform::internal
