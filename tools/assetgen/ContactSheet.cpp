/*
 * Builds one overview image in two passes. The first places the pictures from left to right on
 * shelves and so finds the total height; the second creates the surface and draws label, frame and
 * picture at the stored places. Both passes go through the list in the same order, so places[i]
 * belongs to pictures[i].
 */
#include "Families.h"
#include "Palette.h"

#include <algorithm>

// Lays every picture out at 1:1 on shelves over the play screen's dark ground, each with its path.
namespace assetgen
{

namespace
{

constexpr int sheetWidth = 2600;
constexpr int gap = 18;
constexpr int labelHeight = 16;

struct Placement {
    int x;
    int y;
};

} // namespace

Surface makeContactSheet(const Pictures& pictures)
{
    std::vector<Placement> places;
    int x = gap;
    int y = gap;
    int shelf = 0;
    for (const Picture& picture : pictures) {
        // Narrow pictures still get 150 pixels, leaving room for the label.
        const int w = std::max(widthOf(picture.surface), 150);
        const int h = heightOf(picture.surface) + labelHeight;
        // The second test keeps a picture that is too wide on an empty shelf instead of opening
        // another. A width of 2560 just fits: 18 + 2560 = 2578, limit 2582.
        if (x + w > sheetWidth - gap && x > gap) {
            x = gap;
            y += shelf + gap;
            shelf = 0;
        }
        places.push_back({x, y});
        x += w + gap;
        shelf = std::max(shelf, h);
    }
    const int height = y + shelf + gap;

    Surface sheet = makeSurface(sheetWidth, height);
    Context context = makeContext(sheet);
    cairo_t* cr = context.get();
    cairo_pattern_t* ground = cairo_pattern_create_linear(0, 0, 0, height);
    cairo_pattern_add_color_stop_rgb(ground, 0.0, palette::indigo.r, palette::indigo.g, palette::indigo.b);
    cairo_pattern_add_color_stop_rgb(ground, 1.0, palette::night.r, palette::night.g, palette::night.b);
    cairo_set_source(cr, ground);
    cairo_paint(cr);
    cairo_pattern_destroy(ground);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11.0);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const Picture& picture = pictures[i];
        const Placement& at = places[i];
        setColour(cr, palette::white, 0.7);
        cairo_move_to(cr, at.x, at.y + 11);
        // Without a slash, npos + 1 wraps to 0 and the whole path is shown.
        const std::string name = picture.path.substr(picture.path.find_last_of('/') + 1);
        cairo_show_text(cr, name.c_str());
        // The half pixel offset puts the one pixel line exactly on a pixel row.
        cairo_rectangle(cr, at.x - 0.5, at.y + labelHeight - 0.5, widthOf(picture.surface) + 1,
                        heightOf(picture.surface) + 1);
        setColour(cr, palette::white, 0.12);
        cairo_set_line_width(cr, 1.0);
        cairo_stroke(cr);
        cairo_set_source_surface(cr, picture.surface.get(), at.x, at.y + labelHeight);
        cairo_paint(cr);
    }
    return sheet;
}

} // namespace assetgen
