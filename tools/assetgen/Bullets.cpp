/*
 * Draws every bullet strip with cairo and hands the results over as pictures to be saved later.
 * addBulletSheets walks a table, makes one surface eight cells wide per entry, and calls that
 * entry's painter once per cell with the origin at the cell's corner. Painters work from back to
 * front: glow, opaque body, pale heart. The add helpers only append outlines to the current path,
 * and the fill helpers use it up. The cairo context is the shared state, so colour, line width and
 * fill rule last until the restore after each cell.
 */
#include "Families.h"
#include "Ornament.h"
#include "Palette.h"

#include <cmath>
#include <functional>

// The twenty bullet sheets: eight cells of one shape, one cell per bullet colour. Every bullet is a
// crisp opaque body (its hit outline: alpha above 200) over a soft halo that stays well below that.
namespace assetgen
{

namespace
{

constexpr double pi = 3.14159265358979323846;
// Halos never reach the opaque threshold, so only the body counts for hits.
constexpr double haloAlpha = 0.5;

using CellPainter = std::function<void(cairo_t*, double w, double h, Rgb colour, int cell)>;

// One table row. The painter is a std::function so that plain functions and lambdas that fix extra
// arguments fit the same slot.
struct SheetDef {
    const char* path;
    // Size of one cell in pixels, not of the sheet: a width of 16 gives a sheet 128 wide.
    int width;
    int height;
    CellPainter paint;
};

// Keeps 82 % of the colour, so a full red channel of 1.0 over an ink channel k becomes 0.82 +
// 0.18k.
Rgb rimOf(Rgb colour)
{
    return mix(colour, palette::ink, 0.18);
}
// Nearly white with a hint of the hue: where white has 1.0 and the colour 0.0, the channel ends at
// 0.88.
Rgb coreOf(Rgb colour)
{
    return mix(palette::white, colour, 0.12);
}

// Appends an ellipse to the current path without painting it. The points are fixed when they are
// added, so restoring the matrix leaves the shape alone while a later stroke gets an even line
// width instead of a stretched one. Neither radius may be zero, as cairo cannot work with a scale
// of zero.
void addEllipse(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    // Without this, cairo_arc would draw a line from the previous shape's end to this one, which
    // would show when two ellipses share a path.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1.0, 0.0, 2.0 * pi);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// Paints a glow that fades from alpha in the middle to nothing at the ellipse's edge. It must be
// called with an empty path, because the arc joins whatever is there and the fill would take it
// in. With the default alpha the peak is 0.5, about 128 of 255.
void halo(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb colour, double alpha = haloAlpha)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* glow = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1.0);
    cairo_pattern_add_color_stop_rgba(glow, 0.0, colour.r, colour.g, colour.b, alpha);
    // The middle stop sits a little above a straight fade: 0.275 at half the radius for an alpha
    // of 0.5, where a straight line would give 0.25.
    cairo_pattern_add_color_stop_rgba(glow, 0.5, colour.r, colour.g, colour.b, alpha * 0.55);
    cairo_pattern_add_color_stop_rgba(glow, 1.0, colour.r, colour.g, colour.b, 0.0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, 0, 0, 1.0, 0.0, 2.0 * pi);
    cairo_fill(cr);
    // The context holds its own reference to the pattern while it is the source, so this only
    // gives up ours.
    cairo_pattern_destroy(glow);
    cairo_restore(cr);
}

// Fills the current path as an opaque coloured body with a crisp darker edge; keeps no path.
void body(cairo_t* cr, Rgb colour, double edge = 1.0)
{
    setColour(cr, colour);
    cairo_fill_preserve(cr);
    setColour(cr, rimOf(colour));
    cairo_set_line_width(cr, edge);
    // The stroke is centred on the outline, so half of it falls outside: an orb of radius 5.2 with
    // the default edge is opaque out to about 5.7.
    cairo_stroke(cr);
}

// Fills the current path with the pale heart colour and clears it. There is no rim, so it relies
// on a body already drawn beneath.
void core(cairo_t* cr, Rgb colour)
{
    setColour(cr, coreOf(colour));
    cairo_fill(cr);
}

// The classic round bullet: halo, coloured rim, white heart.
void orb(cairo_t* cr, double cx, double cy, double r, Rgb colour, double haloRadius)
{
    halo(cr, cx, cy, haloRadius, haloRadius, colour);
    addEllipse(cr, cx, cy, r, r);
    body(cr, colour);
    addEllipse(cr, cx, cy, r * 0.62, r * 0.62);
    core(cr, colour);
}

// Appends a star by alternating outer and inner radii over twice as many corners as points. The
// quarter turn taken off puts the first point straight up, since y grows downwards; turn then
// rotates clockwise on screen. Five points give ten corners, 36 degrees apart.
void addStar(cairo_t* cr, double cx, double cy, int points, double outer, double inner, double turn)
{
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        const double r = (i % 2 == 0) ? outer : inner;
        const double a = turn + pi * i / points - pi * 0.5;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

// A drop whose round head (radius r at headY) leads upwards and whose tail narrows to tailY.
void addDrop(cairo_t* cr, double cx, double headY, double r, double tailY)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, headY, r, pi, 2.0 * pi);
    // The first control point lies straight below the end of the arc, so the side leaves the head
    // without a kink. The second curve mirrors this one back to the arc's start.
    cairo_curve_to(cr, cx + r, headY + (tailY - headY) * 0.45, cx + r * 0.25, tailY - r * 0.4, cx, tailY);
    cairo_curve_to(cr, cx - r * 0.25, tailY - r * 0.4, cx - r, headY + (tailY - headY) * 0.45, cx - r, headY);
    cairo_close_path(cr);
}

// Appends an upright pill: a half circle at each end, with cairo_arc adding the straight sides
// between them. The height must be at least the width, or the two ends would cross.
void addStick(cairo_t* cr, double cx, double cy, double width, double height)
{
    const double r = width * 0.5;
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy - height * 0.5 + r, r, pi, 2.0 * pi);
    cairo_arc(cr, cx, cy + height * 0.5 - r, r, 0.0, pi);
    cairo_close_path(cr);
}

// A snack stick: ridged body along the travel direction.
void stick(cairo_t* cr, double w, double h, double width, double height, Rgb colour, bool dark)
{
    const double cx = w * 0.5;
    const double cy = h * 0.5;
    halo(cr, cx, cy, width * 1.2, height * 0.58, colour);
    addStick(cr, cx, cy, width, height);
    if (dark) {
        setColour(cr, mix(palette::night, colour, 0.18));
        cairo_fill_preserve(cr);
        setColour(cr, colour);
        cairo_set_line_width(cr, std::max(1.5, width * 0.16));
        cairo_stroke(cr);
    } else {
        body(cr, colour);
        addStick(cr, cx, cy, width * 0.42, height - width * 0.5);
        core(cr, colour);
    }
    // The cast rounds down and the loop below starts at 1, so the lines fall between the ends
    // only. A stick of 15 by 56 gives 56 / 11.25 = 4.97, hence 4 parts of 14 pixels and 3 ridges.
    const int ridges = static_cast<int>(height / (width * 0.75));
    for (int i = 1; i < ridges; ++i) {
        const double y = cy - height * 0.5 + height * i / ridges;
        cairo_move_to(cr, cx - width * 0.36, y - width * 0.12);
        cairo_line_to(cr, cx + width * 0.36, y + width * 0.12);
    }
    // The ridges were gathered into one path and are stroked together, so one colour and alpha
    // serve them all.
    setColour(cr, dark ? colour : rimOf(colour), dark ? 0.9 : 0.75);
    cairo_set_line_width(cr, std::max(1.0, width * 0.09));
    cairo_stroke(cr);
}

void paintSmall(cairo_t* cr, double w, double h, Rgb c, int)
{
    orb(cr, w * 0.5, h * 0.5, 5.2, c, 8.0);
}

void paintBarrier(cairo_t* cr, double w, double h, Rgb c, int)
{
    const double cx = w * 0.5;
    const double cy = h * 0.5;
    halo(cr, cx, cy, 14.0, 15.0, c);
    // Appends a hexagon with a corner at the top, stretched by 1.07 in height to suit the cell,
    // which is slightly taller than wide. A radius of 10.5 reaches about 11.2 upwards.
    auto hexagon = [&](double r) {
        cairo_new_sub_path(cr);
        for (int i = 0; i < 6; ++i) {
            const double a = pi / 3.0 * i - pi * 0.5;
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * 1.07 * std::sin(a));
        }
        cairo_close_path(cr);
    };
    hexagon(10.5);
    body(cr, c);
    hexagon(7.0);
    // This darker band stays visible between radius 7.0 and the heart at 4.2, setting the heart
    // off from the body.
    setColour(cr, mix(c, palette::night, 0.35));
    cairo_fill(cr);
    hexagon(4.2);
    core(cr, c);
}

// Draws a four-pointed flash. Only the sign of short_ matters: above zero the upright star has the
// full length, otherwise nine tenths of it, so 15.0 becomes 13.5.
void paintSpark(cairo_t* cr, double w, double h, Rgb c, double long_, double short_)
{
    const double cx = w * 0.5;
    const double cy = h * 0.5;
    halo(cr, cx, cy, w * 0.5, h * 0.5, c);
    addStar(cr, cx, cy, 4, long_, long_ * 0.24, pi * 0.25);
    // The diagonal rays stay translucent: over the halo they reach at most 1 - 0.55 * 0.5 = 0.725,
    // about 185 of 255, which keeps them under the hit limit of 200.
    setColour(cr, c, 0.45);
    cairo_fill(cr);
    addStar(cr, cx, cy, 4, short_ > 0 ? long_ : long_ * 0.9, long_ * 0.2, 0.0);
    body(cr, c);
    addStar(cr, cx, cy, 4, long_ * 0.55, long_ * 0.12, 0.0);
    core(cr, c);
    addEllipse(cr, cx, cy, long_ * 0.16, long_ * 0.16);
    core(cr, palette::white);
}

void paintKome(cairo_t* cr, double w, double h, Rgb c, int)
{
    halo(cr, w * 0.5, h * 0.5, w * 0.5, h * 0.5, c);
    addEllipse(cr, w * 0.5, h * 0.5, 6.2, 12.8);
    body(cr, c);
    // The heart sits one pixel above the centre, leaving more of the body's colour showing at the
    // bottom.
    addEllipse(cr, w * 0.5, h * 0.5 - 1.0, 3.0, 8.2);
    core(cr, c);
}

void paintKodama(cairo_t* cr, double w, double h, Rgb c, int)
{
    const double cx = w * 0.5;
    const double cy = h * 0.5;
    orb(cr, cx, cy, 10.5, c, 16.0);
    // A small spirit face looks out of the heart of the ball.
    setColour(cr, mix(c, palette::ink, 0.7));
    addEllipse(cr, cx - 2.6, cy - 0.6, 1.2, 1.7);
    addEllipse(cr, cx + 2.6, cy - 0.6, 1.2, 1.7);
    cairo_fill(cr);
    // With y growing downwards these angles run along the lower side of the circle, which makes a
    // smile. The path is left open so that the stroke draws no line between its ends.
    cairo_arc(cr, cx, cy + 1.8, 1.6, 0.15 * pi, 0.85 * pi);
    cairo_set_line_width(cr, 0.9);
    cairo_stroke(cr);
}

void paintYosei(cairo_t* cr, double w, double h, Rgb c, int)
{
    const double cx = w * 0.5;
    const double cy = h * 0.5;
    halo(cr, cx, cy, 26.0, 26.0, c, 0.4);
    // Two pairs of wings, the upper pair larger, around a small bright body.
    for (int side = -1; side <= 1; side += 2) {
        for (int pair = 0; pair < 2; ++pair) {
            cairo_save(cr);
            cairo_translate(cr, cx, cy);
            // Mirrors the wings: the side flips the tilt and the left side gets an extra half
            // turn. The upper pair points to -0.65 on the right and 0.65 + pi on the left, both
            // upwards.
            cairo_rotate(cr, side * (pair == 0 ? -0.65 : 0.55) * 1.0 + (side < 0 ? pi : 0.0));
            const double len = pair == 0 ? 19.0 : 13.0;
            // The centre offset equals the long radius, so a wing starts at the bullet's centre
            // and reaches 1.1 times len: 20.9 for the upper pair, 14.3 for the lower.
            addEllipse(cr, len * 0.55, 0.0, len * 0.55, len * 0.26);
            cairo_restore(cr);
            setColour(cr, c, 0.55);
            // One wing's fill over the halo comes to at most 1 - 0.45 * 0.6 = 0.73, about 186 of
            // 255. The outline stroked next has full alpha.
            cairo_fill_preserve(cr);
            setColour(cr, mix(c, palette::white, 0.4));
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
        }
    }
    addEllipse(cr, cx, cy, 6.5, 6.5);
    body(cr, c);
    addEllipse(cr, cx, cy, 4.0, 4.0);
    core(cr, c);
}

void paintRing(cairo_t* cr, double w, double h, Rgb c, int)
{
    const double cx = w * 0.5;
    const double cy = h * 0.5;
    halo(cr, cx, cy, 18.0, 18.0, c, 0.42);
    addEllipse(cr, cx, cy, 14.0, 14.0);
    addEllipse(cr, cx, cy, 8.6, 8.6);
    // Both circles run the same way round, so the default winding rule would fill the hole as
    // well. Even-odd leaves it open, with only the halo showing through.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    body(cr, c);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // The pale line runs along the middle of the band: (14.0 + 8.6) / 2 = 11.3.
    cairo_arc(cr, cx, cy, 11.3, 0.0, 2.0 * pi);
    setColour(cr, coreOf(c));
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
}

void paintAme(cairo_t* cr, double w, double h, Rgb c, int)
{
    halo(cr, w * 0.5, h * 0.45, w * 0.5, h * 0.5, c);
    // The head's top lies at 17 - 11 = 6 and the tail ends 3 pixels above the cell's bottom. The
    // halo is centred a little high because the bulk of the drop is in its head.
    addDrop(cr, w * 0.5, 17.0, 11.0, h - 3.0);
    body(cr, c);
    addDrop(cr, w * 0.5, 16.0, 6.2, h - 15.0);
    core(cr, c);
}

void paintTama(cairo_t* cr, double w, double h, Rgb c, double r)
{
    const double cx = w * 0.5;
    const double cy = h * 0.5;
    halo(cr, cx, cy, w * 0.5, h * 0.5, c);
    addEllipse(cr, cx, cy, r, r);
    body(cr, c, 1.5);
    // The inner circle is moved up and left, which puts the brightest spot off centre and makes
    // the ball look round.
    cairo_pattern_t* heart = cairo_pattern_create_radial(cx - r * 0.15, cy - r * 0.15, 0.0, cx, cy, r * 0.78);
    const Rgb inner = coreOf(c);
    cairo_pattern_add_color_stop_rgb(heart, 0.0, 1.0, 1.0, 1.0);
    cairo_pattern_add_color_stop_rgb(heart, 0.7, inner.r, inner.g, inner.b);
    // Ending on the body's own colour lets the heart melt into the body with no visible edge at
    // 0.78 of the radius.
    cairo_pattern_add_color_stop_rgb(heart, 1.0, c.r, c.g, c.b);
    cairo_set_source(cr, heart);
    addEllipse(cr, cx, cy, r * 0.78, r * 0.78);
    cairo_fill(cr);
    cairo_pattern_destroy(heart);
}

void paintLaser(cairo_t* cr, double w, double h, Rgb c, int)
{
    const double cx = w * 0.5;
    // The glow of a beam fades sideways only, so a linear gradient across the cell takes the place
    // of the round halo.
    cairo_pattern_t* side = cairo_pattern_create_linear(0, 0, w, 0);
    cairo_pattern_add_color_stop_rgba(side, 0.0, c.r, c.g, c.b, 0.0);
    cairo_pattern_add_color_stop_rgba(side, 0.5, c.r, c.g, c.b, haloAlpha);
    cairo_pattern_add_color_stop_rgba(side, 1.0, c.r, c.g, c.b, 0.0);
    cairo_set_source(cr, side);
    addStick(cr, cx, h * 0.5, w, h);
    cairo_fill(cr);
    cairo_pattern_destroy(side);
    addStick(cr, cx, h * 0.5, 6.0, h - 8.0);
    body(cr, c, 0.8);
    addStick(cr, cx, h * 0.5, 2.6, h - 14.0);
    core(cr, c);
}

void paintOfuda(cairo_t* cr, double w, double h, Rgb c, int cell)
{
    const double cx = w * 0.5;
    const double cy = h * 0.5;
    halo(cr, cx, cy, w * 0.5, h * 0.5, c, 0.45);
    cairo_rectangle(cr, cx - 8.0, cy - 13.0, 16.0, 26.0);
    setColour(cr, mix(palette::white, c, 0.15));
    cairo_fill_preserve(cr);
    setColour(cr, c);
    cairo_set_line_width(cr, 2.2);
    cairo_stroke(cr);
    // The seal: a ring and a rune written on the paper.
    cairo_arc(cr, cx, cy - 4.0, 3.6, 0.0, 2.0 * pi);
    cairo_save(cr);
    cairo_translate(cr, cx, cy + 5.0);
    // Each cell passes a different number, 0x0fda to 0x0fe1. This is the one painter that uses the
    // cell index.
    addRune(cr, 8.0, 0x0fda + static_cast<std::uint64_t>(cell));
    cairo_restore(cr);
    // Ring and rune are stroked together after the restore, so the line width is measured in the
    // cell's own units.
    setColour(cr, mix(c, palette::ink, 0.35));
    cairo_set_line_width(cr, 1.3);
    cairo_stroke(cr);
}

void paintStar(cairo_t* cr, double w, double h, Rgb c, int)
{
    const double cx = w * 0.5;
    // A five-pointed star reaches 14.5 up but only 14.5 * cos 36° = 11.7 down, so it is lowered
    // slightly to look centred.
    const double cy = h * 0.5 + 0.8;
    halo(cr, w * 0.5, h * 0.5, w * 0.5, h * 0.5, c);
    addStar(cr, cx, cy, 5, 14.5, 6.4, 0.0);
    body(cr, c);
    addStar(cr, cx, cy, 5, 7.5, 3.4, 0.0);
    core(cr, c);
}

void paintRain(cairo_t* cr, double w, double h, Rgb c, int)
{
    halo(cr, w * 0.5, h * 0.45, w * 0.5, h * 0.5, c);
    addDrop(cr, w * 0.5, 8.0, 4.6, h - 2.0);
    body(cr, c, 0.8);
    addDrop(cr, w * 0.5, 7.6, 2.2, h - 10.0);
    core(cr, c);
}

void paintRainbow(cairo_t* cr, double w, double h, Rgb c, int)
{
    const double cx = w * 0.5;
    const double cy = h * 0.5;
    halo(cr, cx, cy, 10.0, 10.0, c);
    // A prism ring of the seven other hues around a heart of the cell's own colour.
    const int segments = 12;
    for (int i = 0; i < segments; ++i) {
        // Twelve wedges step through eight palette entries, so wedges 8 to 11 take colours 0 to 3
        // again.
        const Rgb hue = palette::bullet[static_cast<std::size_t>(i % 8)];
        cairo_move_to(cr, cx, cy);
        // Each wedge runs 0.02 radians into the next, which hides the thin seams that antialiased
        // edges would leave between neighbours.
        cairo_arc(cr, cx, cy, 6.8, 2.0 * pi * i / segments, 2.0 * pi * (i + 1) / segments + 0.02);
        cairo_close_path(cr);
        setColour(cr, mix(hue, c, 0.3));
        cairo_fill(cr);
    }
    addEllipse(cr, cx, cy, 4.4, 4.4);
    body(cr, c, 0.8);
    addEllipse(cr, cx, cy, 2.4, 2.4);
    core(cr, c);
}

void paintMoon(cairo_t* cr, double w, double h, Rgb c, int)
{
    const double cx = w * 0.5;
    const double cy = h * 0.5;
    const double r = 118.0;
    halo(cr, cx, cy, 158.0, 158.0, c, 0.42);
    // The dark limb keeps a faint glow of its own so the whole disc reads.
    addEllipse(cr, cx, cy, r, r);
    // Over the halo this gives at most 1 - 0.65 * 0.58 = 0.62, about 159 of 255, so the dark part
    // stays under the hit limit and the crescent alone passes it.
    setColour(cr, mix(c, palette::night, 0.55), 0.35);
    cairo_fill(cr);
    // The lit crescent: the disc less a shadow disc shifted towards the upper right.
    cairo_save(cr);
    addEllipse(cr, cx, cy, r, r);
    // Even-odd also fills the part of the shadow disc that sticks out beyond the moon. The clip
    // cuts that off, leaving just the crescent.
    cairo_clip(cr);
    addEllipse(cr, cx, cy, r, r);
    addEllipse(cr, cx + 46.0, cy - 28.0, r * 0.92, r * 0.92);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_pattern_t* lit = cairo_pattern_create_linear(cx - r, cy, cx + r * 0.3, cy);
    const Rgb inner = coreOf(c);
    cairo_pattern_add_color_stop_rgb(lit, 0.0, inner.r, inner.g, inner.b);
    cairo_pattern_add_color_stop_rgb(lit, 1.0, c.r, c.g, c.b);
    cairo_set_source(cr, lit);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(lit);
    // The same path is stroked inside the clip, so the moon's outer edge keeps only the inner half
    // of its 2 pixel line.
    setColour(cr, rimOf(c));
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    // Brings back the winding rule and drops the clip together.
    cairo_restore(cr);
}

// Sizes are for one cell, so the moon's sheet is 2560 by 320. The std::function entries are built
// at program start, so addBulletSheets must not be called from another file's static initialiser.
const SheetDef sheets[] = {
    {"dat/image/bullet/00.small.png", 16, 16, paintSmall},
    {"dat/image/bullet/01.barrier.png", 28, 30, paintBarrier},
    {"dat/image/bullet/02.sparkSmall.png", 38, 38,
     [](cairo_t* cr, double w, double h, Rgb c, int) { paintSpark(cr, w, h, c, 15.0, 0.0); }},
    {"dat/image/bullet/03.kome.png", 18, 31, paintKome},
    {"dat/image/bullet/04.umaibo.png", 64, 64,
     [](cairo_t* cr, double w, double h, Rgb c, int) { stick(cr, w, h, 15.0, 56.0, c, false); }},
    {"dat/image/bullet/05.sparkBig.png", 76, 76,
     [](cairo_t* cr, double w, double h, Rgb c, int) { paintSpark(cr, w, h, c, 32.0, 1.0); }},
    {"dat/image/bullet/06.kodama.png", 32, 32, paintKodama},
    {"dat/image/bullet/07.yosei.png", 54, 54, paintYosei},
    {"dat/image/bullet/08.ring.png", 36, 36, paintRing},
    {"dat/image/bullet/09.ame.png", 30, 57, paintAme},
    {"dat/image/bullet/10.tama.png", 62, 62,
     [](cairo_t* cr, double w, double h, Rgb c, int) { paintTama(cr, w, h, c, 21.0); }},
    {"dat/image/bullet/11.odama.png", 108, 108,
     [](cairo_t* cr, double w, double h, Rgb c, int) { paintTama(cr, w, h, c, 38.0); }},
    {"dat/image/bullet/12.laser.png", 12, 240, paintLaser},
    {"dat/image/bullet/13.ofuda.png", 28, 32, paintOfuda},
    {"dat/image/bullet/14.star.png", 34, 34, paintStar},
    {"dat/image/bullet/15.rain.png", 20, 34, paintRain},
    {"dat/image/bullet/16.rainbow.png", 20, 20, paintRainbow},
    {"dat/image/bullet/17.bkumaibo.png", 28, 40,
     [](cairo_t* cr, double w, double h, Rgb c, int) { stick(cr, w, h, 12.0, 35.0, c, true); }},
    {"dat/image/bullet/18.moon.png", 320, 320, paintMoon},
    {"dat/image/bullet/19.UmaiboSmall.png", 32, 32,
     [](cairo_t* cr, double w, double h, Rgb c, int) { stick(cr, w, h, 8.0, 28.0, c, false); }},
};

} // namespace

// Lets other drawings reuse the round bullet at any place and size, with a halo in proportion: a
// radius of 10 glows out to 15.5. It changes the context's source and line width, so callers that
// need theirs should save first.
void drawRoundBullet(cairo_t* cr, double cx, double cy, double r, Rgb colour)
{
    orb(cr, cx, cy, r, colour, r * 1.55);
}

void addBulletSheets(Pictures& pictures)
{
    for (const SheetDef& sheet : sheets) {
        Surface surface = makeSurface(sheet.width * 8, sheet.height);
        Context cr = makeContext(surface);
        for (int cell = 0; cell < 8; ++cell) {
            cairo_save(cr.get());
            cairo_rectangle(cr.get(), sheet.width * cell, 0, sheet.width, sheet.height);
            // Some halos are larger than their cell, such as 32.48 against a half height of 32 for
            // the 64 pixel stick. The clip keeps a painter from spilling into the neighbouring
            // colour.
            cairo_clip(cr.get());
            cairo_translate(cr.get(), sheet.width * cell, 0);
            sheet.paint(cr.get(), sheet.width, sheet.height, palette::bullet[static_cast<std::size_t>(cell)],
                        cell);
            // Needed before the next cell: clips only ever shrink, so without this the second
            // cell's clip would be empty, and the translations would add up.
            cairo_restore(cr.get());
        }
        // The context still refers to the surface here, which is fine because cairo counts
        // references; the picture takes over the one held by surface.
        pictures.push_back({sheet.path, std::move(surface)});
    }
}

} // namespace assetgen
