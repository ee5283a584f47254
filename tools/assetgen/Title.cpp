/*
 * Composes one 1280 by 960 picture and hands it to the caller's list. The layers are painted in
 * order over an opaque gradient: dimmed gears, two concentric magic circles and a glow, then the
 * lettering, the rune rail and the subtitle, and finally a dark band near the bottom. Text and
 * runes are first added to cairo's current path and then stroked or filled, so each path has to be
 * consumed before the next one is begun.
 */
#include "Families.h"
#include "Ornament.h"
#include "Palette.h"

#include <cmath>

// The title screen: the game's name in lit brass over turning machinery and magic circles.
namespace assetgen
{

namespace
{

constexpr double pi = 3.14159265358979323846;
constexpr int screenWidth = 1280;
constexpr int screenHeight = 960;

void paintBackdrop(cairo_t* cr)
{
    // The outer circle's radius of 900 exceeds the 800 pixels from its centre to a corner, so the
    // gradient spans the whole screen. The inner circle sits 80 pixels higher, which lifts the
    // bright spot towards the name.
    cairo_pattern_t* sky = cairo_pattern_create_radial(640, 400, 40, 640, 480, 900);
    cairo_pattern_add_color_stop_rgb(sky, 0.0, 0.16, 0.12, 0.32);
    cairo_pattern_add_color_stop_rgb(sky, 0.5, palette::indigo.r, palette::indigo.g, palette::indigo.b);
    cairo_pattern_add_color_stop_rgb(sky, 1.0, palette::night.r, palette::night.g, palette::night.b);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    // The context holds its own reference to its source, so only the local one is dropped here.
    cairo_pattern_destroy(sky);
}

// Scales the parts of a gear from its pitch radius. alpha is not transparency: it sets how much
// brass is kept against the night colour, so 0.55 mixes with a factor of 0.45 and the gear still
// hides what lies behind it.
GearStyle titleGear(int teeth, double pitchRadius, double alpha)
{
    GearStyle gear;
    gear.teeth = teeth;
    gear.pitchRadius = pitchRadius;
    // The floor keeps teeth visible on small gears: a radius of 250 gives 25, while 90 would give
    // 9 and is raised to 10.
    gear.toothDepth = std::max(10.0, pitchRadius * 0.1);
    gear.rimWidth = pitchRadius * 0.14;
    gear.spokes = teeth > 20 ? 6 : 5;
    gear.hubRadius = pitchRadius * 0.22;
    gear.axleRadius = pitchRadius * 0.07;
    gear.metal = mix(palette::brass, palette::night, 1.0 - alpha);
    return gear;
}

// Adds text to the path with its horizontal centre at cx and its baseline at y; answers its width.
double addCentredText(cairo_t* cr, const char* text, double cx, double y)
{
    // Measured with the font face and size currently set on the context, so both must be chosen
    // before the call.
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text, &extents);
    cairo_move_to(cr, cx - extents.x_advance * 0.5, y);
    cairo_text_path(cr, text);
    return extents.x_advance;
}

// Fills the current path as brass lettering with a dark rim and a luminous halo.
void brassLetters(cairo_t* cr, double top, double bottom)
{
    // The strokes run from wide to narrow over the same path, and the fill then covers their inner
    // halves. What shows outside a letter is 2 pixels of dark rim, a stronger glow out to 4 and a
    // faint one out to 8.
    cairo_set_line_width(cr, 16.0);
    setColour(cr, palette::arcane, 0.10);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 8.0);
    setColour(cr, palette::arcane, 0.22);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, 4.0);
    setColour(cr, palette::ink, 0.9);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* metal = cairo_pattern_create_linear(0, top, 0, bottom);
    cairo_pattern_add_color_stop_rgb(metal, 0.0, 1.0, 0.97, 0.86);
    // The quick change from light to plain brass between 0.45 and 0.55 reads as a reflection line
    // across the letters. With top 330 and bottom 480 it falls between y 397.5 and 412.5.
    cairo_pattern_add_color_stop_rgb(metal, 0.45, palette::brassLight.r, palette::brassLight.g,
                                     palette::brassLight.b);
    cairo_pattern_add_color_stop_rgb(metal, 0.55, palette::brass.r, palette::brass.g, palette::brass.b);
    cairo_pattern_add_color_stop_rgb(metal, 1.0, palette::copper.r, palette::copper.g, palette::copper.b);
    cairo_set_source(cr, metal);
    // This fill, unlike the strokes above, clears the path, so the next text starts from an empty
    // one.
    cairo_fill(cr);
    cairo_pattern_destroy(metal);
}

} // namespace

void addTitlePicture(Pictures& pictures)
{
    Surface surface = makeSurface(screenWidth, screenHeight);
    Context context = makeContext(surface);
    cairo_t* cr = context.get();
    paintBackdrop(cr);

    // Machinery in the corners, dimmed so the name stands out.
    drawGear(cr, 120, 880, 0.1, titleGear(36, 250, 0.55));
    drawGear(cr, 420, 940, 0.05, titleGear(16, 110, 0.5));
    drawGear(cr, 1190, 90, 0.0, titleGear(30, 200, 0.5));
    drawGear(cr, 950, 40, 0.12, titleGear(14, 90, 0.45));
    drawGear(cr, 1230, 820, 0.3, titleGear(20, 150, 0.45));

    CircleStyle big;
    big.radius = 430.0;
    big.colour = palette::arcane;
    big.alpha = 0.42;
    big.star = 12;
    big.starStep = 5;
    big.runes = 60;
    big.ticks = 180;
    big.satellites = 12;
    big.lineWidth = 2.0;
    big.seed = 0x7171E;
    drawMagicCircle(cr, 640, 430, 0.0, big);
    // Starts as a copy, so ticks and lineWidth carry over from big, and changing them there
    // changes both circles.
    CircleStyle inner = big;
    inner.radius = 250.0;
    inner.colour = palette::arcaneGold;
    inner.alpha = 0.5;
    inner.star = 6;
    inner.starStep = 2;
    inner.runes = 36;
    inner.satellites = 6;
    inner.seed = 0x7172;
    drawMagicCircle(cr, 640, 430, pi / 12.0, inner);
    drawGlow(cr, 640, 400, 520, palette::arcaneViolet, 0.16);

    // The name.
    cairo_select_font_face(cr, "IPAGothic", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 150.0);
    // Six full-width characters at size 150 take about 900 pixels, from roughly x 135 to 1035,
    // which is why the name sits left of centre and leaves room for "3rd" on the same baseline.
    addCentredText(cr, "フェリオンダ", 585, 470);
    brassLetters(cr, 330, 480);
    cairo_select_font_face(cr, "Comfortaa", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 92.0);
    addCentredText(cr, "3rd", 1125, 470);
    // The gradient starts lower than for the name because these letters are smaller; otherwise
    // they would miss its brightest part.
    brassLetters(cr, 400, 480);

    // A rail under the name, and the subtitle.
    cairo_move_to(cr, 170, 520);
    cairo_line_to(cr, 1110, 520);
    glowStroke(cr, palette::arcaneGold, 2.0, 1.0);
    for (int i = 0; i < 24; ++i) {
        cairo_save(cr);
        // The runes run from x 190 to 1087, inside the ends of the rail at 170 and 1110.
        cairo_translate(cr, 190 + i * 39.0, 548);
        // A different seed for each position varies the runes while keeping them the same on every
        // run. The restore undoes the translation but keeps the path, so one stroke after the loop
        // draws the whole row.
        addRune(cr, 18.0, 0x717E + static_cast<std::uint64_t>(i));
        cairo_restore(cr);
    }
    glowStroke(cr, palette::arcaneGold, 1.2, 0.8);
    cairo_select_font_face(cr, "Comfortaa", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 30.0);
    addCentredText(cr, "a danmaku played by your music", 640, 620);
    setColour(cr, mix(palette::arcane, palette::white, 0.55), 0.9);
    cairo_fill(cr);

    // A quiet band behind the game's own start prompt near the bottom.
    cairo_pattern_t* band = cairo_pattern_create_linear(0, 870, 0, 960);
    cairo_pattern_add_color_stop_rgba(band, 0.0, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(band, 0.5, 0, 0, 0, 0.35);
    cairo_pattern_add_color_stop_rgba(band, 1.0, 0, 0, 0, 0.0);
    cairo_set_source(cr, band);
    cairo_rectangle(cr, 0, 870, screenWidth, 90);
    cairo_fill(cr);
    // The surface is moved into the list, so all drawing has to be finished by this point.
    pictures.push_back({"dat/image/board/title.png", std::move(surface)});
}

} // namespace assetgen
