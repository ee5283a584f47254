/*
 * Draws gears, magic circles, rune glyphs and glows as cairo paths and gradients. The add
 * functions only append to the current path, leaving the caller to fill or stroke it; the draw
 * functions paint finished motifs. Gears and magic circles are built in a temporary group around a
 * translated origin and then composited in one go, so cut-outs and overall alpha affect the motif
 * and not what lies behind it. Glyphs come from seeds alone, so equal input gives an equal
 * picture.
 */
#include "Ornament.h"

#include "Palette.h"
#include "Rng.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace assetgen
{

namespace
{

constexpr double pi = 3.14159265358979323846;

void addCircle(cairo_t* cr, double cx, double cy, double radius)
{
    // Without a new sub-path, cairo_arc would draw a line from the current point to the start of
    // the circle.
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, 0.0, 2.0 * pi);
    cairo_close_path(cr);
}

// The lightening holes between the spokes, as annular sectors around the origin.
void addGearHoles(cairo_t* cr, const GearStyle& style)
{
    const double outer = style.pitchRadius - style.toothDepth * 0.5 - style.rimWidth;
    const double inner = style.hubRadius;
    // A gear without spokes, or with under 4 units between hub and rim, stays solid; the path is
    // then left untouched.
    if (style.spokes <= 0 || outer - inner < 4.0) {
        return;
    }
    // Half a spoke's width as a length. Dividing it by each radius below gives a larger angle near
    // the hub than at the rim, so spokes keep a roughly even width instead of tapering to a wedge.
    const double spokeHalf = std::max(3.0, (outer - inner) * 0.14);
    for (int i = 0; i < style.spokes; ++i) {
        const double a0 = 2.0 * pi * i / style.spokes;
        const double a1 = 2.0 * pi * (i + 1) / style.spokes;
        const double outerPad = spokeHalf / outer;
        const double innerPad = spokeHalf / inner;
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, outer, a0 + outerPad, a1 - outerPad);
        // Running back along the inner arc in the opposite direction closes the sector without
        // crossing itself. The 2 extra units keep the hole clear of the hub boss.
        cairo_arc_negative(cr, 0, 0, inner + 2.0, a1 - innerPad, a0 + innerPad);
        cairo_close_path(cr);
    }
}

} // namespace

void addGearOutline(cairo_t* cr, const GearStyle& style)
{
    const double root = style.pitchRadius - style.toothDepth * 0.5;
    const double tip = style.pitchRadius + style.toothDepth * 0.5;
    const double pitch = 2.0 * pi / style.teeth;
    cairo_new_sub_path(cr);
    for (int i = 0; i < style.teeth; ++i) {
        // Each pass covers half a pitch either side of the tooth's centre and ends where the next
        // begins. With 40 teeth the pitch is 9 degrees: the tooth spans 4.86 degrees at the root
        // and 3.06 at the tip.
        const double a = i * pitch;
        // A tooth is a trapezoid: wide at the root, narrower at the tip, with rounded gaps between.
        cairo_arc(cr, 0, 0, root, a - pitch * 0.50, a - pitch * 0.27);
        cairo_line_to(cr, tip * std::cos(a - pitch * 0.17), tip * std::sin(a - pitch * 0.17));
        cairo_arc(cr, 0, 0, tip, a - pitch * 0.17, a + pitch * 0.17);
        cairo_line_to(cr, root * std::cos(a + pitch * 0.27), root * std::sin(a + pitch * 0.27));
        cairo_arc(cr, 0, 0, root, a + pitch * 0.27, a + pitch * 0.50);
    }
    cairo_close_path(cr);
}

void shadeMetal(cairo_t* cr, double radius, Rgb metal)
{
    // Cairo fixes a pattern to the transformation in force when it becomes the source, so call
    // this with any rotation already undone, or the light turns with the shape.
    cairo_pattern_t* light = cairo_pattern_create_linear(-radius, -radius, radius, radius);
    const Rgb bright = mix(metal, palette::brassLight, 0.55);
    const Rgb dark = mix(metal, palette::ink, 0.55);
    cairo_pattern_add_color_stop_rgb(light, 0.0, bright.r, bright.g, bright.b);
    cairo_pattern_add_color_stop_rgb(light, 0.45, metal.r, metal.g, metal.b);
    cairo_pattern_add_color_stop_rgb(light, 1.0, dark.r, dark.g, dark.b);
    cairo_set_source(cr, light);
    // The context holds its own reference to the pattern, so this releases only the local one.
    cairo_pattern_destroy(light);
}

void glowStroke(cairo_t* cr, Rgb colour, double width, double alpha)
{
    // The halos go first and keep the path for the next stroke; a width of 2.2 gives passes of 11,
    // 5.72 and 2.2. Lines that cross within one path are covered once per pass, so crossings do
    // not grow brighter.
    cairo_set_line_width(cr, width * 5.0);
    setColour(cr, colour, alpha * 0.07);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, width * 2.6);
    setColour(cr, colour, alpha * 0.16);
    cairo_stroke_preserve(cr);
    cairo_set_line_width(cr, width);
    setColour(cr, mix(colour, palette::white, 0.35), alpha);
    cairo_stroke(cr);
}

void drawGlow(cairo_t* cr, double cx, double cy, double radius, Rgb colour, double alpha)
{
    cairo_pattern_t* glow = cairo_pattern_create_radial(cx, cy, 0.0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(glow, 0.0, colour.r, colour.g, colour.b, alpha);
    cairo_pattern_add_color_stop_rgba(glow, 0.35, colour.r, colour.g, colour.b, alpha * 0.45);
    cairo_pattern_add_color_stop_rgba(glow, 1.0, colour.r, colour.g, colour.b, 0.0);
    cairo_set_source(cr, glow);
    // The current path must be empty on entry, as the arc would otherwise join on to it. The
    // gradient reaches zero alpha at this same radius, so the disc shows no edge.
    cairo_arc(cr, cx, cy, radius, 0.0, 2.0 * pi);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
}

void drawGear(cairo_t* cr, double cx, double cy, double angle, const GearStyle& style)
{
    const double tip = style.pitchRadius + style.toothDepth * 0.5;
    const double root = style.pitchRadius - style.toothDepth * 0.5;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);

    // Body: outline filled with lit metal, holes and axle punched out, all in a group.
    cairo_push_group(cr);
    cairo_save(cr);
    cairo_rotate(cr, angle);
    addGearOutline(cr, style);
    // Points are transformed as they are added and the path is not part of the saved state, so the
    // outline stays turned while the lighting that follows does not.
    cairo_restore(cr);
    shadeMetal(cr, tip, style.metal);
    cairo_fill_preserve(cr);
    setColour(cr, mix(style.metal, palette::ink, 0.75));
    cairo_set_line_width(cr, std::max(1.0, tip / 70.0));
    cairo_stroke(cr);

    // Fine turned rings give the face a machined sheen.
    for (double r = style.hubRadius + 3.0; r < root - 2.0; r += 3.0) {
        // Each step of 3 moves the fraction on by 0.11, so light and dark rings come in runs of
        // four or five. With a hub of 60, the rings at 63 and 66 give 0.31 and 0.42 and are dark,
        // and 69 gives 0.53 and is light.
        const double shade = std::fmod(r * 0.37, 1.0);
        setColour(cr, shade > 0.5 ? palette::white : palette::ink, 0.05);
        cairo_set_line_width(cr, 1.0);
        addCircle(cr, 0, 0, r);
        cairo_stroke(cr);
    }
    // The rim's inner edge and a bevel.
    const double rimInner = root - style.rimWidth;
    setColour(cr, mix(style.metal, palette::ink, 0.6), 0.9);
    cairo_set_line_width(cr, 1.5);
    addCircle(cr, 0, 0, rimInner);
    cairo_stroke(cr);
    // The arc runs from the left over the top to the upper right, the side facing the light, and
    // ignores angle on purpose of that.
    cairo_arc(cr, 0, 0, root - 2.0, pi * 0.95, pi * 1.75);
    setColour(cr, palette::brassLight, 0.55);
    cairo_set_line_width(cr, 1.6);
    cairo_stroke(cr);

    cairo_save(cr);
    cairo_rotate(cr, angle);
    // Holes are cut after the rings so that no ring lines remain inside them; the kept path then
    // serves for their edges.
    addGearHoles(cr, style);
    cairo_restore(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill_preserve(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    setColour(cr, mix(style.metal, palette::ink, 0.8), 0.9);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);

    // Hub boss with its bolts, and the axle hole.
    shadeMetal(cr, style.hubRadius, mix(style.metal, palette::brassLight, 0.15));
    addCircle(cr, 0, 0, style.hubRadius);
    cairo_fill_preserve(cr);
    setColour(cr, mix(style.metal, palette::ink, 0.75));
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    const double boltRing = (style.hubRadius + style.axleRadius) * 0.5;
    // Bolts need a band wider than 7 between axle and hub, which leaves a bolt of radius 1.8 some
    // metal on both sides. The rotation is no longer active here, so angle is added by hand.
    if (style.hubRadius - style.axleRadius > 7.0) {
        for (int i = 0; i < 6; ++i) {
            const double a = angle + pi / 3.0 * i;
            addCircle(cr, boltRing * std::cos(a), boltRing * std::sin(a), 1.8);
        }
        setColour(cr, mix(style.metal, palette::ink, 0.7));
        cairo_fill(cr);
    }
    addCircle(cr, 0, 0, style.axleRadius);
    // Cutting the axle hole last lets it go through the hub boss as well. The fill uses up the
    // path, so the circle is added again for its outline.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    addCircle(cr, 0, 0, style.axleRadius);
    setColour(cr, palette::ink, 0.8);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);

    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    cairo_restore(cr);
}

void addRune(cairo_t* cr, double size, std::uint64_t seed)
{
    // The order of the draws from this generator defines the glyph; adding, removing or moving one
    // changes the runes made from existing seeds.
    Rng rng(seed);
    const double h = size * 0.5;
    // Points of a 3 x 3 grid; a glyph joins a few of them, sometimes with a small ring.
    const double xs[3] = {-h * 0.6, 0.0, h * 0.6};
    const double ys[3] = {-h, 0.0, h};
    const int strokes = 2 + rng.below(3);
    int from = rng.below(9);
    cairo_new_sub_path(cr);
    // A cell number gives its column by remainder and its row by division: cell 5 is the right
    // column of the middle row.
    cairo_move_to(cr, xs[from % 3], ys[from / 3]);
    for (int i = 0; i < strokes; ++i) {
        int to = rng.below(9);
        if (to == from) {
            // A repeated cell would give a stroke of no length. Moving on by 4 of 9 cells always
            // lands elsewhere, for example from 7 to 2.
            to = (to + 4) % 9;
        }
        // Lifting the pen uses up a stroke, but the first one is always drawn, so no glyph is
        // empty.
        if (i > 0 && rng.below(4) == 0) {
            cairo_move_to(cr, xs[to % 3], ys[to / 3]);
        } else {
            cairo_line_to(cr, xs[to % 3], ys[to / 3]);
        }
        from = to;
    }
    if (rng.below(3) == 0) {
        const int at = rng.below(9);
        cairo_new_sub_path(cr);
        cairo_arc(cr, xs[at % 3], ys[at / 3], h * 0.22, 0.0, 2.0 * pi);
    }
}

void drawMagicCircle(cairo_t* cr, double cx, double cy, double angle, const CircleStyle& style)
{
    const double r = style.radius;
    const double w = style.lineWidth;
    const int symmetry = std::max(1, style.symmetry);
    // Seeds repeat every count / symmetry glyphs: 48 runes at symmetry 12 share seeds at 0, 4, 8
    // and so on, while symmetry 1 makes all 48 differ. The circle matches itself after one repeat
    // only if runes, ticks, star points and satellites are multiples of symmetry. The ring number
    // keeps the two rune bands apart.
    auto glyphSeed = [&](int ring, int i, int count) {
        return style.seed * 7919u +
               static_cast<std::uint64_t>(ring * 1000 + i % std::max(1, count / symmetry));
    };
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_push_group(cr);

    // Outer double ring with a tick scale between its lines.
    addCircle(cr, 0, 0, r * 0.985);
    addCircle(cr, 0, 0, r * 0.93);
    glowStroke(cr, style.colour, w * 1.2, 1.0);
    for (int i = 0; i < style.ticks; ++i) {
        const double a = 2.0 * pi * i / style.ticks;
        // Every sixth tick reaches further inward, like the major marks on a scale.
        const double inner = (i % 6 == 0) ? r * 0.935 : r * 0.955;
        cairo_move_to(cr, inner * std::cos(a), inner * std::sin(a));
        cairo_line_to(cr, r * 0.98 * std::cos(a), r * 0.98 * std::sin(a));
    }
    glowStroke(cr, style.colour, w * 0.6, 0.8);

    // Rune band.
    if (style.runes > 0) {
        const double band = r * 0.865;
        // A glyph takes at most 62 percent of its share of the band, so neighbours stay apart. At
        // radius 560 with 48 runes that limit, about 39.3, beats 47.6; at radius 300 with 36 runes
        // the radius limit of 25.5 wins.
        const double glyph = std::min(r * 0.085, 2.0 * pi * band / style.runes * 0.62);
        for (int i = 0; i < style.runes; ++i) {
            const double a = 2.0 * pi * (i + 0.5) / style.runes;
            cairo_save(cr);
            cairo_rotate(cr, a);
            cairo_translate(cr, band, 0.0);
            // The quarter turn points the top of the glyph away from the centre.
            cairo_rotate(cr, pi * 0.5);
            addRune(cr, glyph, glyphSeed(1, i, style.runes));
            cairo_restore(cr);
        }
        glowStroke(cr, style.colour, w * 0.8, 0.95);
        addCircle(cr, 0, 0, r * 0.80);
        glowStroke(cr, style.colour, w, 1.0);
    }

    // Star polygon inscribed in the inner ring, and the circle its crossings leave.
    const double starRadius = style.runes > 0 ? r * 0.80 : r * 0.93;
    if (style.star >= 3) {
        const int n = style.star;
        const int k = std::max(1, style.starStep);
        // Stepping by k visits every point only when n and k share no factor. 12 and 5 give one
        // closed line, while 6 and 2 give two triangles, 0-2-4 and 1-3-5, hence one pass per
        // common divisor.
        for (int start = 0; start < std::gcd(n, k); ++start) {
            int v = start;
            cairo_new_sub_path(cr);
            do {
                const double a = 2.0 * pi * v / n - pi * 0.5;
                cairo_line_to(cr, starRadius * std::cos(a), starRadius * std::sin(a));
                v = (v + k) % n;
            } while (v != start);
            cairo_close_path(cr);
        }
        glowStroke(cr, style.colour, w, 0.95);
        // This is the distance from the centre to the star's edges: for 12 and 5 it is cos 75
        // degrees, about 0.26 of the star's radius. Small or negative results are skipped, which
        // keeps the circle off the core.
        const double innerRadius = starRadius * std::cos(pi * k / n);
        if (innerRadius > r * 0.12) {
            addCircle(cr, 0, 0, innerRadius);
            glowStroke(cr, style.colour, w * 0.8, 0.85);
        }
    }

    // Small circles riding the ring.
    for (int i = 0; i < style.satellites; ++i) {
        // Starting at the top, as the star does, puts the satellites on its points when both
        // counts agree.
        const double a = 2.0 * pi * i / style.satellites - pi * 0.5;
        const double sr = r * 0.075;
        addCircle(cr, starRadius * std::cos(a), starRadius * std::sin(a), sr);
        addCircle(cr, starRadius * std::cos(a), starRadius * std::sin(a), sr * 0.45);
        glowStroke(cr, style.colour, w * 0.8, 1.0);
    }

    // Inner script ring and the core.
    if (style.innerRunes && r > 60.0) {
        const double ring = r * 0.34;
        addCircle(cr, 0, 0, ring);
        addCircle(cr, 0, 0, ring * 0.78);
        glowStroke(cr, style.colour, w * 0.7, 0.85);
        // Integer division rounds the count down to a multiple of symmetry: 48 runes at symmetry
        // 12 give 24. A symmetry above the halved count gives 0 and leaves the ring without
        // glyphs.
        const int count = std::max(6, style.runes / 2) / symmetry * symmetry;
        for (int i = 0; i < count; ++i) {
            const double a = 2.0 * pi * i / count;
            cairo_save(cr);
            cairo_rotate(cr, a);
            cairo_translate(cr, ring * 0.89, 0.0);
            cairo_rotate(cr, pi * 0.5);
            addRune(cr, ring * 0.16, glyphSeed(2, i, count));
            cairo_restore(cr);
        }
        glowStroke(cr, style.colour, w * 0.55, 0.8);
    }
    addCircle(cr, 0, 0, r * 0.07);
    glowStroke(cr, style.colour, w, 1.0);

    cairo_pop_group_to_source(cr);
    // Applying alpha to the finished group fades the circle as a whole; fading each stroke would
    // let overlaps show through.
    cairo_paint_with_alpha(cr, style.alpha);
    cairo_restore(cr);
}

} // namespace assetgen
