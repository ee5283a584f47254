/*
 * Turns strings into textures through a font and keeps them in a list ordered by last use, with a
 * map from key to list position for the lookup. The list entries own the textures, so whatever
 * drops an entry destroys its textures first and removes its key from the map.
 */
#include "platform/FontCache.h"

#include "platform/FontCacheCounter.h"
#include "platform/FontInstance.h"
#include "platform/internal/Subsystems.h"

namespace platform::internal {

namespace {

int rasterisations = 0;

// Uploads a rendered surface and frees it; null when there was nothing to upload.
SDL_Texture* upload(SDL_Surface* surface, int* width, int* height)
{
    if (!surface)
        return nullptr;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer(), surface);
    *width = surface->w;
    *height = surface->h;
    SDL_FreeSurface(surface);
    return texture;
}

} // namespace

int textRasterisationCount()
{
    return rasterisations;
}

const RenderedText* FontCache::get(const FontInstance& font, bool antialiased, bool edged, const char* text)
{
    if (!*text || !renderer())
        return nullptr;
    const unsigned long long id = font.id();
    // The font id and flags take a fixed number of bytes ahead of the text, so different requests
    // cannot build the same key.
    probe_.assign(reinterpret_cast<const char*>(&id), sizeof id);
    probe_.push_back(static_cast<char>((antialiased ? 1 : 0) | (edged ? 2 : 0)));
    probe_.append(text);
    if (auto found = index_.find(probe_); found != index_.end()) {
        // Splicing relinks the node without moving it, so the iterator in the map and text
        // pointers given out earlier stay valid.
        entries_.splice(entries_.begin(), entries_, found->second);
        return &found->second->text;
    }

    RenderedText rendered;
    rendered.fill = upload(font.renderFill(text, antialiased), &rendered.width, &rendered.height);
    if (edged)
        rendered.edge = upload(font.renderEdge(text, antialiased), &rendered.edgeWidth, &rendered.edgeHeight);
    ++rasterisations;
    // A failed fill is not cached, so the next call renders again and counts again.
    if (!rendered.fill) {
        if (rendered.edge)
            SDL_DestroyTexture(rendered.edge);
        return nullptr;
    }
    entries_.push_front({probe_, id, rendered});
    index_.emplace(probe_, entries_.begin());
    while (entries_.size() > capacity_) {
        release(entries_.back());
        // The key lives in the entry, so the map is cleared of it before pop_back destroys it.
        index_.erase(entries_.back().key);
        entries_.pop_back();
    }
    return &entries_.front().text;
}

void FontCache::forget(const FontInstance& font)
{
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        if (entry->fontId != font.id()) {
            ++entry;
            continue;
        }
        release(*entry);
        index_.erase(entry->key);
        entry = entries_.erase(entry);
    }
}

void FontCache::clear()
{
    for (Entry& entry : entries_)
        release(entry);
    entries_.clear();
    index_.clear();
}

void FontCache::release(Entry& entry)
{
    if (entry.text.fill)
        SDL_DestroyTexture(entry.text.fill);
    if (entry.text.edge)
        SDL_DestroyTexture(entry.text.edge);
}

} // namespace platform::internal
