/*
 * Paints the boss pictures with cairo, each on a surface of its own, and hands them over with
 * their paths in addBossPictures. Both engines are put together from the same blades, gears and
 * core, drawn from back to front so that the core hides the blades' roots. The gauge and its spell
 * layer share one size and radius, which keeps them aligned when laid over each other. Shapes are
 * often gathered in one path and painted by a single call, so the calls that start, keep or clear
 * a path matter as much as the coordinates.
 */
#include "Families.h"
#include "Ornament.h"
#include "Palette.h"

#include <cmath>

// The boss engines, their HP ring gauge and the Belkan magic circle that opens behind them.
namespace assetgen
{

namespace
{

constexpr double pi = 3.14159265358979323846;

// Starts a sub-path first, so that cairo draws no line from the previous point and several circles
// can share one fill.
void addCircle(cairo_t* cr, double cx, double cy, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0.0, 2.0 * pi);
    cairo_close_path(cr);
}

// A blade of dark steel with a brass edge, pointing along angle from the centre.
void drawBlade(cairo_t* cr, double cx, double cy, double angle, double from, double to, double width)
{
    // The blade is built along the x axis of a turned frame, with from and to measured from the
    // centre and width being half its breadth. For from 60, to 138 and width 13 the taper bends at
    // 138 * 0.78 = 107.6, where the half-breadth is 9.1.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_move_to(cr, from, -width);
    cairo_line_to(cr, to * 0.78, -width * 0.7);
    cairo_line_to(cr, to, 0.0);
    cairo_line_to(cr, to * 0.78, width * 0.7);
    cairo_line_to(cr, from, width);
    cairo_close_path(cr);
    cairo_pattern_t* steel = cairo_pattern_create_linear(0, -width, 0, width);
    const Rgb light = mix(palette::steel, palette::white, 0.25);
    const Rgb dark = mix(palette::steel, palette::ink, 0.7);
    cairo_pattern_add_color_stop_rgb(steel, 0.0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(steel, 1.0, dark.r, dark.g, dark.b);
    cairo_set_source(cr, steel);
    cairo_fill_preserve(cr);
    // cairo keeps its own reference to a source pattern, so this one can be released while it is
    // still set.
    cairo_pattern_destroy(steel);
    setColour(cr, palette::brass);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    // A glowing channel runs down the blade.
    cairo_move_to(cr, from + 6.0, 0.0);
    cairo_line_to(cr, to * 0.8, 0.0);
    glowStroke(cr, palette::arcaneViolet, 1.6, 0.9);
    cairo_restore(cr);
}

// The engine's heart: a riveted brass ring around a glass sphere with a crystal eye.
void drawCore(cairo_t* cr, double cx, double cy, double r)
{
    drawGlow(cr, cx, cy, r * 1.6, palette::arcaneViolet, 0.35);
    cairo_pattern_t* glass = cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.3, r * 0.1, cx, cy, r);
    cairo_pattern_add_color_stop_rgb(glass, 0.0, 0.34, 0.22, 0.52);
    cairo_pattern_add_color_stop_rgb(glass, 1.0, 0.05, 0.03, 0.12);
    cairo_set_source(cr, glass);
    addCircle(cr, cx, cy, r);
    cairo_fill(cr);
    cairo_pattern_destroy(glass);

    CircleStyle inner;
    inner.radius = r * 0.92;
    inner.colour = palette::arcaneViolet;
    inner.star = 5;
    inner.starStep = 2;
    inner.runes = 16;
    inner.ticks = 40;
    inner.innerRunes = false;
    inner.lineWidth = 1.0;
    inner.alpha = 0.8;
    inner.seed = 0xB055;
    drawMagicCircle(cr, cx, cy, 0.0, inner);

    // The eye: a crystal lens with a slit pupil.
    drawGlow(cr, cx, cy, r * 0.55, palette::arcane, 0.8);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_move_to(cr, -r * 0.42, 0.0);
    cairo_curve_to(cr, -r * 0.2, -r * 0.3, r * 0.2, -r * 0.3, r * 0.42, 0.0);
    cairo_curve_to(cr, r * 0.2, r * 0.3, -r * 0.2, r * 0.3, -r * 0.42, 0.0);
    cairo_close_path(cr);
    setColour(cr, mix(palette::arcane, palette::white, 0.5));
    cairo_fill_preserve(cr);
    setColour(cr, palette::ink, 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_save(cr);
    // The squeeze applies only while the arc is added: cairo stores path points already
    // transformed, so the restore leaves an ellipse. With r = 62 its half-axes are about 3.7 and
    // 10.5 pixels, inside the lens, whose half-height is 0.225 * 62 = 14.
    cairo_scale(cr, 0.35, 1.0);
    cairo_arc(cr, 0, 0, r * 0.17, 0.0, 2.0 * pi);
    cairo_restore(cr);
    setColour(cr, mix(palette::arcaneViolet, palette::ink, 0.6));
    cairo_fill(cr);
    cairo_arc(cr, -r * 0.08, -r * 0.08, r * 0.04, 0.0, 2.0 * pi);
    setColour(cr, palette::white);
    cairo_fill(cr);
    cairo_restore(cr);

    // Brass housing with rivets.
    addCircle(cr, cx, cy, r + 14.0);
    addCircle(cr, cx, cy, r);
    // Both circles run the same way round, so the winding rule would fill the whole disc and bury
    // the eye; even-odd leaves the inner one open.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_pattern_t* metal = cairo_pattern_create_linear(cx - r, cy - r, cx + r, cy + r);
    cairo_pattern_add_color_stop_rgb(metal, 0.0, palette::brassLight.r, palette::brassLight.g,
                                     palette::brassLight.b);
    cairo_pattern_add_color_stop_rgb(metal, 0.5, palette::brass.r, palette::brass.g, palette::brass.b);
    cairo_pattern_add_color_stop_rgb(metal, 1.0, palette::brassDark.r, palette::brassDark.g,
                                     palette::brassDark.b);
    cairo_set_source(cr, metal);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(metal);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    setColour(cr, palette::ink, 0.8);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    for (int i = 0; i < 16; ++i) {
        const double a = 2.0 * pi * i / 16;
        addCircle(cr, cx + (r + 7.0) * std::cos(a), cy + (r + 7.0) * std::sin(a), 2.2);
    }
    setColour(cr, palette::brassDark);
    cairo_fill(cr);
}

// Tooth depth and rim width are fixed while hub and axle grow with the pitch radius. The callers'
// sizes give nearly equal teeth: 14 on a radius of 44 is 2 * pi * 44 / 14 = 19.7 pixels a tooth,
// 10 on 30 about 19.
GearStyle bossGear(int teeth, double pitch)
{
    GearStyle gear;
    gear.teeth = teeth;
    gear.pitchRadius = pitch;
    gear.toothDepth = 9.0;
    gear.rimWidth = 8.0;
    gear.spokes = teeth > 12 ? 5 : 4;
    gear.hubRadius = pitch * 0.28;
    gear.axleRadius = pitch * 0.1;
    return gear;
}

Surface drawBossSpire()
{
    Surface surface = makeSurface(300, 300);
    Context context = makeContext(surface);
    cairo_t* cr = context.get();
    const double c = 150.0;
    CircleStyle halo;
    halo.radius = 146.0;
    halo.colour = palette::arcane;
    halo.alpha = 0.45;
    halo.star = 8;
    halo.starStep = 3;
    halo.runes = 36;
    halo.innerRunes = false;
    halo.seed = 0x5917;
    drawMagicCircle(cr, c, c, 0.0, halo);
    drawGear(cr, c - 78.0, c - 62.0, 0.2, bossGear(14, 44.0));
    drawGear(cr, c + 80.0, c - 58.0, 0.0, bossGear(12, 38.0));
    drawGear(cr, c, c + 84.0, 0.1, bossGear(16, 48.0));
    for (int i = 0; i < 4; ++i) {
        drawBlade(cr, c, c, pi * 0.25 + pi * 0.5 * i, 60.0, 138.0, 13.0);
    }
    drawCore(cr, c, c, 62.0);
    return surface;
}

Surface drawBossWings()
{
    Surface surface = makeSurface(400, 300);
    Context context = makeContext(surface);
    cairo_t* cr = context.get();
    const double cx = 200.0;
    const double cy = 150.0;
    // side mirrors the right half onto the left. An angle a becomes pi - a: -0.08 pi turns into
    // 1.08 pi and 0.17 pi into 0.83 pi. y points down, so the first pair tilts up and the second
    // down.
    for (int side = -1; side <= 1; side += 2) {
        drawGear(cr, cx + side * 128.0, cy - 20.0, side * 0.1, bossGear(18, 56.0));
        drawGear(cr, cx + side * 156.0, cy + 72.0, 0.0, bossGear(10, 30.0));
        drawBlade(cr, cx, cy, side < 0 ? pi * 1.08 : -pi * 0.08, 70.0, 196.0, 11.0);
        drawBlade(cr, cx, cy, side < 0 ? pi * 0.83 : pi * 0.17, 70.0, 180.0, 10.0);
    }
    drawBlade(cr, cx, cy, -pi * 0.5, 60.0, 146.0, 12.0);
    drawBlade(cr, cx, cy, pi * 0.5, 60.0, 146.0, 12.0);
    drawCore(cr, cx, cy, 66.0);
    return surface;
}

// The centre is 170 from each edge; the band reaches 156 + 7 = 163 and the spell layer's outer
// line runs at 167, so a larger radius needs a larger surface.
constexpr int ringSize = 340;
constexpr double ringRadius = 156.0;

// The gauge's band: twenty bright segments, so the remaining HP reads at a glance.
Surface drawHpRing()
{
    Surface surface = makeSurface(ringSize, ringSize);
    Context context = makeContext(surface);
    cairo_t* cr = context.get();
    const double c = ringSize * 0.5;
    // Butt caps end exactly at the arc's angles; round ones on a 14-pixel stroke would add 7
    // pixels at each end and close the gaps.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    for (int i = 0; i < 20; ++i) {
        // Segments start at twelve o'clock and run clockwise, as y points down. Each gives up
        // 0.012 radians at both ends, which leaves 0.024 * 156 = 3.7 pixels between neighbours.
        const double a0 = 2.0 * pi * i / 20 - pi * 0.5 + 0.012;
        const double a1 = 2.0 * pi * (i + 1) / 20 - pi * 0.5 - 0.012;
        cairo_arc(cr, c, c, ringRadius, a0, a1);
        // One arc is stroked three times, wide to narrow, so the narrower strokes lie on top. The
        // last call clears the path, else the next arc would be joined to this one by a line.
        cairo_set_line_width(cr, 14.0);
        setColour(cr, palette::bullet[0], 0.35);
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 9.0);
        setColour(cr, mix(palette::bullet[0], palette::arcaneGold, 0.45));
        cairo_stroke_preserve(cr);
        cairo_set_line_width(cr, 3.0);
        setColour(cr, mix(palette::arcaneGold, palette::white, 0.5));
        cairo_stroke(cr);
    }
    return surface;
}

// The spell layer over the gauge: fine runes and a thin cold line just inside the band.
Surface drawHpRingBackSpell()
{
    Surface surface = makeSurface(ringSize, ringSize);
    Context context = makeContext(surface);
    cairo_t* cr = context.get();
    const double c = ringSize * 0.5;
    cairo_arc(cr, c, c, ringRadius - 12.0, 0.0, 2.0 * pi);
    glowStroke(cr, palette::arcane, 1.4, 0.9);
    cairo_arc(cr, c, c, ringRadius + 11.0, 0.0, 2.0 * pi);
    glowStroke(cr, palette::arcane, 1.0, 0.7);
    const int runes = 60;
    for (int i = 0; i < runes; ++i) {
        cairo_save(cr);
        cairo_translate(cr, c, c);
        // The half step puts the first rune at 3 degrees. After the move outwards, the quarter
        // turn lays the rune's x axis along the ring.
        cairo_rotate(cr, 2.0 * pi * (i + 0.5) / runes);
        cairo_translate(cr, ringRadius - 20.0, 0.0);
        cairo_rotate(cr, pi * 0.5);
        addRune(cr, 8.0, 0x5BE11 + static_cast<std::uint64_t>(i));
        // Restoring undoes the transform but not the path, so the sixty runes wait for the one
        // stroke after the loop.
        cairo_restore(cr);
    }
    glowStroke(cr, palette::arcane, 0.9, 0.85);
    return surface;
}

// The Belkan circle: a triangle of doubled lines with a turning circle at each corner, centred at
// (200, 160), the point it is turned about.
Surface drawBelka()
{
    Surface surface = makeSurface(400, 400);
    Context context = makeContext(surface);
    cairo_t* cr = context.get();
    const double cx = 200.0;
    const double cy = 160.0;
    const double reach = 110.0;
    const Rgb gold = palette::arcaneGold;
    drawGlow(cr, cx, cy, 150.0, gold, 0.18);

    double vx[3];
    double vy[3];
    for (int i = 0; i < 3; ++i) {
        const double a = -pi * 0.5 + 2.0 * pi * i / 3.0;
        vx[i] = cx + reach * std::cos(a);
        vy[i] = cy + reach * std::sin(a);
    }
    // Doubled edges with script between the lines.
    for (int pass = 0; pass < 2; ++pass) {
        const double scale = pass == 0 ? 1.0 : 0.8;
        // With no current point the first cairo_line_to acts as a move, so the second triangle is
        // not tied to the first.
        cairo_new_sub_path(cr);
        for (int i = 0; i < 3; ++i) {
            cairo_line_to(cr, cx + (vx[i] - cx) * scale, cy + (vy[i] - cy) * scale);
        }
        cairo_close_path(cr);
    }
    glowStroke(cr, gold, 2.0, 1.0);
    std::uint64_t seed = 0xBE1CA;
    for (int edge = 0; edge < 3; ++edge) {
        const int next = (edge + 1) % 3;
        // Scale 0.9 runs midway between the outlines at 1.0 and 0.8. Those lie 55 and 44 pixels
        // from the centre, so the runes get a strip 11 pixels wide.
        const double ax = cx + (vx[edge] - cx) * 0.9;
        const double ay = cy + (vy[edge] - cy) * 0.9;
        const double bx = cx + (vx[next] - cx) * 0.9;
        const double by = cy + (vy[next] - cy) * 0.9;
        const double angle = std::atan2(by - ay, bx - ax);
        // Steps 2 to 9 of 11 leave an equal stretch free at both ends, t from 0.18 to 0.82, where
        // the corner circles go.
        for (int k = 2; k <= 9; ++k) {
            const double t = k / 11.0;
            cairo_save(cr);
            cairo_translate(cr, ax + (bx - ax) * t, ay + (by - ay) * t);
            cairo_rotate(cr, angle);
            addRune(cr, 8.0, ++seed);
            cairo_restore(cr);
        }
    }
    glowStroke(cr, gold, 1.1, 0.9);

    // The ring through the corners and the central seal.
    cairo_arc(cr, cx, cy, reach, 0.0, 2.0 * pi);
    glowStroke(cr, gold, 1.0, 0.55);
    CircleStyle seal;
    seal.radius = 46.0;
    seal.colour = gold;
    seal.star = 6;
    seal.starStep = 2;
    seal.runes = 14;
    seal.ticks = 36;
    seal.innerRunes = false;
    seal.lineWidth = 1.3;
    seal.seed = 0xBE1C;
    drawMagicCircle(cr, cx, cy, 0.0, seal);
    for (int i = 0; i < 3; ++i) {
        // A copy of the seal, so colour, line width and ticks carry over and only what differs is
        // set.
        CircleStyle corner = seal;
        corner.radius = 44.0;
        corner.star = 4;
        corner.starStep = 1;
        corner.runes = 12;
        corner.seed = 0xC0 + static_cast<std::uint64_t>(i);
        drawMagicCircle(cr, vx[i], vy[i], 0.3 * i, corner);
    }
    return surface;
}

} // namespace

void addBossPictures(Pictures& pictures)
{
    pictures.push_back({"dat/image/boss/02.png", drawBossSpire()});
    pictures.push_back({"dat/image/boss/01.png", drawBossWings()});
    pictures.push_back({"dat/image/boss/hpRing.png", drawHpRing()});
    pictures.push_back({"dat/image/boss/hpRingBackSpell.png", drawHpRingBackSpell()});
    pictures.push_back({"dat/image/effect/belka400.png", drawBelka()});
}

} // namespace assetgen
