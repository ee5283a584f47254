/*
 * Draws and measures text with a default font or with fonts created as handles. All state sits in
 * one TextSystem, which exists from textInit to textShutdown; outside that time the drawing and
 * measuring calls answer -1. A call finds its open font, copies the text into a null-terminated
 * buffer and asks the cache for the textures or the width. Drawing then colours and places those
 * textures. Handles and the default font share an open font whenever face and style agree, so a
 * font is closed only with its last handle or at shutdown.
 */
#include "platform/text/Text.h"

#include "platform/system/HandleTable.h"
#include "platform/text/TextService.h"
#include "platform/text/internal/FontCache.h"
#include "platform/text/internal/FontCatalog.h"
#include "platform/text/internal/FontInstance.h"
#include "platform/video/VideoService.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace platform
{

namespace
{

using internal::FontCache;
using internal::FontCatalog;
using internal::FontFace;
using internal::FontInstance;
using internal::FontStyle;
using internal::RenderedText;

constexpr int kDefaultSize = 16;
constexpr int kDefaultThick = 6;
constexpr int kDefaultEdgeSize = 1;
// Thickness from which letters are drawn bold.
constexpr int kBoldThick = 7;
// Strings kept rasterised: every text of a scene plus the numbers that change now and then.
constexpr std::size_t kRenderedCapacity = 256;
// Widths kept: the music select scene alone measures each song name in seven sizes.
constexpr std::size_t kWidthCapacity = 2048;

bool isEdged(int fontType)
{
    return (fontType & DX_FONTTYPE_EDGE) != 0;
}

bool isAntialiased(int fontType)
{
    // Any bit besides the edge bit asks for smoothing: 0x12 and 0x13 do, 0x00 and 0x01 do not.
    return (fontType & ~DX_FONTTYPE_EDGE) != 0;
}

// What a font handle was created with.
struct FontHandleEntry {
    std::shared_ptr<FontInstance> font;
    std::string name;
    int size = kDefaultSize;
    int thick = kDefaultThick;
    int type = DX_FONTTYPE_NORMAL;
};

struct TextSystem {
    FontCatalog catalog;
    FontCache cache{kRenderedCapacity, kWidthCapacity};
    // Every font open, shared by the handles and the default font.
    std::vector<std::shared_ptr<FontInstance>> fonts;
    internal::HandleTable<FontHandleEntry> handles{HandleKind::font};
    int defaultSize = kDefaultSize;
    int defaultType = DX_FONTTYPE_NORMAL;
    std::uintptr_t registrations = 0;
    // Reused buffers: a formatted text, and a null-terminated copy of the text being measured or drawn.
    std::string formatted;
    // Kept apart from formatted, because a formatted text is passed on as a view of that buffer
    // and then copied into this one.
    std::string terminated;
};

// Null before textInit succeeds and after textShutdown. The helpers below that use it without a
// check rely on their callers having made one.
std::unique_ptr<TextSystem> text;

// The open font of that face and style, opened on first use; null when the face cannot be read.
std::shared_ptr<FontInstance> fontFor(const FontFace& face, const FontStyle& style)
{
    auto open = std::find_if(text->fonts.begin(), text->fonts.end(), [&](const auto& font) {
        return font->face().sameAs(face) && font->style() == style;
    });
    if (open != text->fonts.end())
        return *open;
    auto font = std::make_shared<FontInstance>(face, style);
    // A font that failed to open is not kept, so the next request for it tries again.
    if (!font->valid())
        return nullptr;
    text->fonts.push_back(font);
    return font;
}

FontInstance* defaultFont()
{
    const FontStyle style{text->defaultSize, false, false, isEdged(text->defaultType) ? kDefaultEdgeSize : 0};
    // The raw pointer stays good after the temporary shared_ptr is gone, because the list of open
    // fonts also holds the font.
    return fontFor(text->catalog.defaultFace(), style).get();
}

FontHandleEntry* entryOf(int font)
{
    return text ? text->handles.find(font) : nullptr;
}

// The first byteLength bytes of a text, without a character cut in half at the end, null-terminated.
const char* terminatedPrefix(std::string_view view, int byteLength)
{
    // A negative length counts as 0, and one past the end as the whole text.
    std::size_t length = std::min(view.size(), static_cast<std::size_t>(std::max(byteLength, 0)));
    if (length < view.size()) {
        // Steps back over continuation bytes (10xxxxxx) until view[lead - 1] is the byte that
        // starts the last character.
        std::size_t lead = length;
        while (lead > 0 && (static_cast<unsigned char>(view[lead - 1]) & 0xC0) == 0x80)
            --lead;
        if (lead > 0) {
            const auto first = static_cast<unsigned char>(view[lead - 1]);
            const std::size_t sequence = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
            // Drops the last character when fewer bytes of it remain than its first byte
            // announces. For two 3-byte characters and byteLength 5, the second starts at 3 and
            // has 2 of its 3 bytes, so length becomes 3.
            if (length - (lead - 1) < sequence)
                length = lead - 1;
        }
    }
    text->terminated.assign(view.data(), length);
    return text->terminated.c_str();
}

const char* terminatedWhole(std::string_view view)
{
    text->terminated.assign(view.data(), view.size());
    return text->terminated.c_str();
}

void formatInto(std::string& out, const char* format, va_list args)
{
    va_list measure;
    // Formatting uses up an argument list, so the measuring pass works on a copy and args stays
    // fresh for the second pass.
    va_copy(measure, args);
    const int needed = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    // A formatting error gives a negative count and so leaves an empty text.
    out.resize(static_cast<std::size_t>(std::max(needed, 0)));
    // The extra byte is the string's own terminator, which vsnprintf writes as well: for "1234"
    // the size is 4 and the limit 5.
    if (needed > 0)
        std::vsnprintf(out.data(), out.size() + 1, format, args);
}

void setColour(SDL_Texture* texture, unsigned int colour)
{
    // The colour is 0xRRGGBB and each cast keeps the low eight bits: 0xFF8040 gives 255, 128 and
    // 64. It is set before every draw because the cached texture still has the colour of its last
    // use.
    SDL_SetTextureColorMod(texture, static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 8),
                           static_cast<Uint8>(colour));
}

// How one text is placed: top-left corner and scale.
struct Placement {
    float x;
    float y;
    double scaleX = 1.0;
    double scaleY = 1.0;
};

// Draws the text's edge, then its letters over it. The edge's box has its top-left corner at the point,
// so the letters start edgeSize pixels in.
void drawRendered(const char* utf8, const FontInstance& font, int fontType, const Placement& at,
                  unsigned int colour, unsigned int edgeColour)
{
    const bool edged = isEdged(fontType);
    const RenderedText* rendered = text->cache.get(font, isAntialiased(fontType), edged, utf8);
    if (!rendered)
        return;
    const auto scaleX = static_cast<float>(at.scaleX);
    const auto scaleY = static_cast<float>(at.scaleY);
    if (rendered->edge) {
        setColour(rendered->edge, edgeColour);
        const SDL_FRect box{at.x, at.y, static_cast<float>(rendered->edgeWidth) * scaleX,
                            static_cast<float>(rendered->edgeHeight) * scaleY};
        internal::drawTexture(rendered->edge, nullptr, box, 0.0, nullptr, SDL_FLIP_NONE, true);
    }
    // The inset grows with the scale so that the letters stay centred in the outline: edgeSize 2
    // at scale 1.5 moves them 3 pixels.
    const auto inset = static_cast<float>(edged ? font.style().edgeSize : 0);
    setColour(rendered->fill, colour);
    const SDL_FRect box{at.x + inset * scaleX, at.y + inset * scaleY,
                        static_cast<float>(rendered->width) * scaleX,
                        static_cast<float>(rendered->height) * scaleY};
    internal::drawTexture(rendered->fill, nullptr, box, 0.0, nullptr, SDL_FLIP_NONE, true);
}

int drawWithDefault(const char* operation, int x, int y, std::string_view view, unsigned int colour,
                    unsigned int edgeColour)
{
    if (!text)
        return -1;
    FontInstance* font = defaultFont();
    if (!font)
        return -1;
    // Recorded before rendering, so an empty text is recorded although nothing is drawn; -1 stands
    // where a font handle would.
    internal::recordDraw(operation, {static_cast<double>(x), static_cast<double>(y)}, -1, view,
                         {colour, edgeColour, text->defaultSize, text->defaultType});
    drawRendered(terminatedWhole(view), *font, text->defaultType,
                 {static_cast<float>(x), static_cast<float>(y)}, colour, edgeColour);
    return 0;
}

int drawWithHandle(const char* operation, const Placement& at, std::initializer_list<double> recordedArgs,
                   std::string_view view, unsigned int colour, int font, unsigned int edgeColour)
{
    const FontHandleEntry* entry = entryOf(font);
    // A handle that is not in the table is refused before anything is recorded or drawn.
    if (!entry)
        return -1;
    internal::recordDraw(operation, recordedArgs, font, view, {colour, edgeColour, entry->size, entry->type});
    drawRendered(terminatedWhole(view), *entry->font, entry->type, at, colour, edgeColour);
    return 0;
}

} // namespace

int SetFontSize(int size)
{
    if (!text)
        return -1;
    // Only the number changes here; the font of that size is opened when a text is next drawn or
    // measured.
    text->defaultSize = size > 0 ? size : kDefaultSize;
    return 0;
}

int ChangeFontType(int fontType)
{
    if (!text)
        return -1;
    text->defaultType = fontType >= 0 ? fontType : DX_FONTTYPE_NORMAL;
    return 0;
}

int DrawString(int x, int y, std::string_view view, unsigned int colour, unsigned int edgeColour)
{
    return drawWithDefault("DrawString", x, y, view, colour, edgeColour);
}

int DrawFormatString(int x, int y, unsigned int colour, const char* format, ...)
{
    if (!text)
        return -1;
    va_list args;
    va_start(args, format);
    // The view passed on below points into formatted, which must stay unchanged until the draw is
    // done.
    formatInto(text->formatted, format, args);
    va_end(args);
    return drawWithDefault("DrawFormatString", x, y, text->formatted, colour, 0);
}

int GetDrawStringWidth(std::string_view view, int byteLength, bool)
{
    if (!text)
        return -1;
    FontInstance* font = defaultFont();
    // An empty text measures 0, whereas -1 means there is no font to measure with.
    return font ? text->cache.width(*font, terminatedPrefix(view, byteLength)) : -1;
}

int CreateFontToHandle(std::string_view fontName, int size, int thick, int fontType, int, int edgeSize,
                       bool italic, int)
{
    if (!text)
        return -1;
    FontHandleEntry entry;
    entry.size = size > 0 ? size : kDefaultSize;
    entry.thick = thick >= 0 ? thick : kDefaultThick;
    entry.type = fontType >= 0 ? fontType : DX_FONTTYPE_NORMAL;
    bool found = false;
    const FontFace face = text->catalog.find(fontName, &found);
    // After a fallback the handle reports the family of the face really used, not the name asked
    // for.
    entry.name = found ? std::string(fontName) : face.family;
    // Only what changes the glyphs goes into the style, so thick 3 and thick 6 share one font
    // while 7 gets a bold one. Without the edge type, edgeSize is forced to 0, so that a size
    // passed needlessly does not open a second font.
    const FontStyle style{entry.size, entry.thick >= kBoldThick, italic,
                          isEdged(entry.type) ? (edgeSize > 0 ? edgeSize : kDefaultEdgeSize) : 0};
    entry.font = fontFor(face, style);
    if (!entry.font)
        return -1;
    return text->handles.add(std::move(entry));
}

int DeleteFontToHandle(int font)
{
    FontHandleEntry* entry = entryOf(font);
    if (!entry)
        return -1;
    // Taken out of the entry first, so that releasing the handle neither destroys the font nor
    // leaves a reference that would upset the count below.
    std::shared_ptr<FontInstance> instance = std::move(entry->font);
    text->handles.release(font);
    // Held now by this function and the list of open fonts only: no other handle uses it.
    if (instance.use_count() == 2) {
        // The cache finds its entries by the font's id, so this has to come before the font is
        // destroyed. If the default font was using the same instance, it is opened again on its
        // next use.
        text->cache.forget(*instance);
        std::erase(text->fonts, instance);
    }
    return 0;
}

int GetDrawStringWidthToHandle(std::string_view view, int byteLength, int font, bool)
{
    const FontHandleEntry* entry = entryOf(font);
    return entry ? text->cache.width(*entry->font, terminatedPrefix(view, byteLength)) : -1;
}

int GetDrawFormatStringWidthToHandle(int font, const char* format, ...)
{
    const FontHandleEntry* entry = entryOf(font);
    if (!entry)
        return -1;
    va_list args;
    va_start(args, format);
    formatInto(text->formatted, format, args);
    va_end(args);
    // The formatted text is measured whole, so no length has to be cut to a character boundary.
    return text->cache.width(*entry->font, text->formatted.c_str());
}

int DrawStringToHandle(int x, int y, std::string_view view, unsigned int colour, int font,
                       unsigned int edgeColour, bool)
{
    const Placement at{static_cast<float>(x), static_cast<float>(y)};
    return drawWithHandle("DrawStringToHandle", at, {at.x, at.y}, view, colour, font, edgeColour);
}

int DrawFormatStringToHandle(int x, int y, unsigned int colour, int font, const char* format, ...)
{
    // Checked before formatting, so a bad handle costs no work; drawWithHandle looks the entry up
    // again.
    if (!entryOf(font))
        return -1;
    va_list args;
    va_start(args, format);
    formatInto(text->formatted, format, args);
    va_end(args);
    const Placement at{static_cast<float>(x), static_cast<float>(y)};
    return drawWithHandle("DrawFormatStringToHandle", at, {at.x, at.y}, text->formatted, colour, font, 0);
}

int DrawExtendStringFToHandle(float x, float y, double exRateX, double exRateY, std::string_view view,
                              unsigned int colour, int font, unsigned int edgeColour, bool)
{
    // The scale applies to the finished textures, so one cached rendering serves every scale.
    const Placement at{x, y, exRateX, exRateY};
    return drawWithHandle("DrawExtendStringFToHandle", at, {x, y, exRateX, exRateY}, view, colour, font,
                          edgeColour);
}

int GetFontStateToHandle(std::string* fontName, int* size, int* thick, int font, int* fontType)
{
    const FontHandleEntry* entry = entryOf(font);
    if (!entry)
        return -1;
    if (fontName)
        *fontName = entry->name;
    // These are the values after defaults were filled in: a handle created with size 0 reports 16.
    if (size)
        *size = entry->size;
    if (thick)
        *thick = entry->thick;
    if (fontType)
        *fontType = entry->type;
    return 0;
}

std::uintptr_t AddFontMemResourceEx(const void* data, std::uint32_t size, void*, std::uint32_t* fontCount)
{
    const int faces = text ? text->catalog.registerMemory(data, size) : 0;
    // Written on failure too, as 0.
    if (fontCount)
        *fontCount = static_cast<std::uint32_t>(faces);
    // Counted up before it is returned, so the first registration is 1 and 0 is left to mean
    // failure.
    return faces > 0 ? ++text->registrations : 0;
}

namespace internal
{

bool textInit()
{
    if (!TTF_WasInit() && TTF_Init() != 0)
        return false;
    // Built only once SDL_ttf is running, since catalog.init may open a font to read its family
    // name.
    text = std::make_unique<TextSystem>();
    if (text->catalog.init())
        return true;
    // Without a default face there is no text service: the state goes back to null, so later calls
    // answer -1.
    text.reset();
    TTF_Quit();
    return false;
}

void textShutdown()
{
    if (!text)
        return;
    // Destroying the state closes the open fonts and frees the cached textures, so it must come
    // before TTF_Quit, while SDL_ttf and the renderer still exist.
    text.reset();
    TTF_Quit();
}

} // namespace internal

} // namespace platform
