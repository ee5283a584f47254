/*
 * Paints the player's sprites with cairo and appends each one, with its file name, to a picture
 * list owned by the caller. A Pose describes one body frame: drawBody makes a new surface for it,
 * and drawFigure turns the pose into a handful of offsets and paints from back to front, so later
 * shapes cover earlier ones. The frames share no state here, so they could be drawn in any order.
 * drawStandingPlayer runs the same drawing code on a context supplied by the caller, while the hit
 * mark has its own routine.
 */
#include "Families.h"
#include "Ornament.h"
#include "Palette.h"

#include <cmath>
#include <string>

// The player's character, a small clockwork mage in a wide hat, in 23 body frames, and its hit mark.
namespace assetgen
{

namespace
{

constexpr double pi = 3.14159265358979323846;
constexpr int frameWidth = 48;
constexpr int frameHeight = 64;

constexpr Rgb skin{1.00, 0.86, 0.76};
constexpr Rgb hair{0.86, 0.84, 1.00};
constexpr Rgb cloth{0.20, 0.22, 0.52};
constexpr Rgb cape{0.42, 0.12, 0.30};
constexpr Rgb outline{0.05, 0.03, 0.08};

// How the figure stands in one frame: lean -1 (left) .. 1 (right), climb -1 (up) .. 1 (down), step 0..2.
struct Pose {
    double lean;
    double climb;
    int step;
};

// Fills the current path, then outlines it. The preserving fill keeps the path for the stroke, and
// the stroke clears it, so the next shape starts from an empty path. The line is centred on the
// edge, so half of its width lies outside the filled shape.
void inked(cairo_t* cr, Rgb fill, double width = 1.0)
{
    setColour(cr, fill);
    cairo_fill_preserve(cr);
    setColour(cr, outline, 0.95);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void drawFigure(cairo_t* cr, const Pose& pose)
{
    // The three steps are thirds of one sine turn, giving about 0, 0.78 and -0.78 pixels, so step
    // 2 runs back into step 0 as a smooth loop.
    const double bob = std::sin(2.0 * pi * pose.step / 3.0) * 0.9;
    const double cx = 24.0;
    const double lean = pose.lean;
    // The shoulders follow the lean while the hems trail the other way: at lean 1, top is 26.5 and
    // sway is -5.
    const double top = cx + lean * 2.5;
    const double sway = -lean * 5.0;
    // climb is split into two amounts that are never negative, and at most one of them is above
    // zero: -0.5 gives flare 0.5 and lift 0.
    const double flare = pose.climb < 0 ? -pose.climb : 0.0;
    const double lift = pose.climb > 0 ? pose.climb : 0.0;
    // The extra radian of phase keeps the cloth out of time with the bob, so wave is already about
    // 1.18 at step 0, when bob is 0.
    const double wave = std::sin(2.0 * pi * pose.step / 3.0 + 1.0) * 1.4;
    cairo_save(cr);
    cairo_translate(cr, 0.0, bob);

    const double hx = top + lean * 0.8;
    const double hy = 19.0 + lift * 1.0;
    // Long hair hangs behind everything else.
    cairo_arc(cr, hx, hy + 1.0, 9.0, 0.0, 2.0 * pi);
    cairo_move_to(cr, hx - 8.5, hy + 2.0);
    cairo_line_to(cr, hx - 9.0 - lean * 2.0 + sway * 0.3, hy + 12.0 + flare * 3.0);
    cairo_line_to(cr, hx + 9.0 - lean * 2.0 + sway * 0.3, hy + 12.0 + flare * 3.0);
    cairo_line_to(cr, hx + 8.5, hy + 2.0);
    cairo_close_path(cr);
    inked(cr, hair);
    // Cape behind the body: it flares and trails when climbing, lifts when diving.
    const double hemY = 57.0 + flare * 4.0 - lift * 5.0;
    // Together with hemY this gives a hem at 61 with half-width 19 in a full climb, 52 and 13 in a
    // full dive, and 57 and 15 at rest.
    const double hemHalf = 15.0 + flare * 4.0 - lift * 2.0;
    cairo_move_to(cr, top - 6.0, 27.0);
    // The cape hangs from top but its hem is centred on cx + sway, which slants it against the
    // lean. A positive wave pulls both hem corners inwards, a negative one pushes them out.
    cairo_curve_to(cr, top - 12.0, 36.0, cx + sway - hemHalf, hemY - 8.0, cx + sway - hemHalf + wave, hemY);
    cairo_curve_to(cr, cx + sway - 5.0, hemY + 2.0 + wave, cx + sway + 5.0, hemY - 2.0 - wave,
                   cx + sway + hemHalf - wave, hemY);
    cairo_curve_to(cr, cx + sway + hemHalf, hemY - 8.0, top + 12.0, 36.0, top + 6.0, 27.0);
    cairo_close_path(cr);
    inked(cr, cape);

    // Boots.
    for (int side = -1; side <= 1; side += 2) {
        const double bx = cx + side * 4.0 + sway * 0.3;
        cairo_rectangle(cr, bx - 2.5, 51.0 - lift * 3.0, 5.0, 8.0);
        inked(cr, mix(palette::brassDark, outline, 0.3));
    }

    // Dress with a brass hem and belt.
    cairo_move_to(cr, top - 6.0, 28.0);
    cairo_line_to(cr, top + 6.0, 28.0);
    // The skirt takes only 0.4 of the sway: at lean 1 it shifts by 2 pixels where the cape shifts
    // by 5.
    cairo_line_to(cr, cx + sway * 0.4 + 11.0, 52.0 - lift * 3.0);
    cairo_line_to(cr, cx + sway * 0.4 - 11.0, 52.0 - lift * 3.0);
    cairo_close_path(cr);
    inked(cr, cloth);
    cairo_move_to(cr, cx + sway * 0.4 - 10.5, 50.5 - lift * 3.0);
    cairo_line_to(cr, cx + sway * 0.4 + 10.5, 50.5 - lift * 3.0);
    setColour(cr, palette::brass);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);
    cairo_rectangle(cr, top - 7.0, 38.0, 14.0, 2.4);
    setColour(cr, palette::brass);
    cairo_fill(cr);

    // Sleeves: the arms swing against the lean.
    for (int side = -1; side <= 1; side += 2) {
        const double sx = top + side * 6.5;
        cairo_move_to(cr, sx, 29.0);
        // The two factors of side cancel in the lean term, so both elbows move by -1.5 * lean. At
        // lean 1 the right one reaches 3 pixels out from its shoulder and the left one 6.
        cairo_line_to(cr, sx + side * (4.5 - lean * side * 1.5), 38.0 - flare * 2.0);
        cairo_line_to(cr, sx + side * 1.0, 40.0 - flare * 2.0);
        cairo_close_path(cr);
        inked(cr, mix(cloth, palette::white, 0.15));
    }

    // The heart gem that marks where the mage can be hit.
    drawGlow(cr, cx, 32.0 - bob, 7.0, palette::arcane, 0.7);
    // Subtracting bob undoes the translation above, and cx ignores the lean, so the gem stays at
    // (24, 32), the centre of the frame, in every pose. The mark would wander from frame to frame
    // if it followed the body.
    cairo_move_to(cr, cx, 29.0 - bob);
    cairo_line_to(cr, cx + 2.6, 32.0 - bob);
    cairo_line_to(cr, cx, 35.0 - bob);
    cairo_line_to(cr, cx - 2.6, 32.0 - bob);
    cairo_close_path(cr);
    inked(cr, mix(palette::arcane, palette::white, 0.4), 0.8);

    // Head: face, fringe and eyes looking where the mage goes.
    cairo_arc(cr, hx + lean * 1.2, hy + 2.0, 6.3, 0.0, 2.0 * pi);
    inked(cr, skin, 0.8);
    const double look = lean * 1.8;
    const double lookY = -flare * 1.2 + lift * 1.0;
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, hx + look + side * 2.6, hy + 3.0 + lookY);
        cairo_scale(cr, 1.0, 1.5);
        cairo_arc(cr, 0, 0, 1.05, 0.0, 2.0 * pi);
        // The path keeps the shape it had when it was added, so the eye remains an ellipse after
        // the restore, which also brings back the figure's coordinates for the next eye.
        cairo_restore(cr);
        setColour(cr, mix(palette::arcaneViolet, outline, 0.5));
        cairo_fill(cr);
    }
    cairo_move_to(cr, hx - 7.0 + lean, hy - 1.0);
    cairo_curve_to(cr, hx - 4.0 + lean, hy + 2.5, hx + lean, hy - 2.0, hx + 1.0 + lean, hy + 1.0);
    cairo_curve_to(cr, hx + 2.5 + lean, hy - 2.0, hx + 5.0 + lean, hy + 2.5, hx + 7.0 + lean, hy - 1.0);
    cairo_line_to(cr, hx + 6.0, hy - 5.0);
    cairo_line_to(cr, hx - 6.0, hy - 5.0);
    cairo_close_path(cr);
    setColour(cr, hair);
    cairo_fill(cr);

    // The wide hat: brim, bent cone, brass band with a small gear badge.
    cairo_save(cr);
    cairo_translate(cr, hx, hy - 5.0);
    // Brim, cone, band and badge are all drawn in this rotated frame, so the hat tilts as one
    // piece, by about 12.6 degrees at full lean.
    cairo_rotate(cr, lean * 0.22);
    const double brimDip = lift * 1.5 - flare * 1.0;
    cairo_save(cr);
    cairo_scale(cr, 1.0, 0.27 + lift * 0.06);
    cairo_arc(cr, 0, brimDip * 3.0, 14.5, 0.0, 2.0 * pi);
    // The squash must end before the brim is inked, otherwise the pen would be flattened too and
    // the outline would be thinner at the front and back than at the sides.
    cairo_restore(cr);
    inked(cr, mix(cloth, palette::arcaneViolet, 0.35));
    cairo_move_to(cr, -7.5, 0.0);
    // The tip bends against the lean: leaving wave aside, its x is 5 at rest, -1 at lean 1 and 11
    // at lean -1.
    cairo_curve_to(cr, -5.0, -8.0, -2.0 - lean * 3.0, -11.0, 5.0 - lean * 6.0 - wave * 0.5, -16.0);
    cairo_curve_to(cr, 2.0, -10.0, 5.5, -6.0, 7.5, 0.0);
    cairo_close_path(cr);
    inked(cr, mix(cloth, palette::arcaneViolet, 0.25));
    cairo_rectangle(cr, -7.3, -3.2, 14.6, 2.6);
    setColour(cr, palette::brass);
    cairo_fill(cr);
    GearStyle badge;
    badge.teeth = 6;
    badge.pitchRadius = 2.3;
    badge.toothDepth = 1.2;
    badge.rimWidth = 0.6;
    badge.spokes = 0;
    badge.hubRadius = 1.0;
    badge.axleRadius = 0.5;
    drawGear(cr, 0.0, -1.9, pose.step * 0.3, badge);
    cairo_restore(cr);

    // Removes the bob translation, so the caller's transform is the same as before the call.
    cairo_restore(cr);
}

Surface drawBody(const Pose& pose)
{
    Surface surface = makeSurface(frameWidth, frameHeight);
    Context cr = makeContext(surface);
    drawFigure(cr.get(), pose);
    return surface;
}

Surface drawHitMark()
{
    // The ticks end 13 pixels from the centre at 14, which leaves a one-pixel margin and keeps the
    // ring and ticks within the picture at any angle when it is turned about its centre.
    constexpr int size = 28;
    Surface surface = makeSurface(size, size);
    Context cr = makeContext(surface);
    const double c = size * 0.5;
    drawGlow(cr.get(), c, c, 9.0, palette::arcane, 0.35);
    cairo_arc(cr.get(), c, c, 7.5, 0.0, 2.0 * pi);
    setColour(cr.get(), palette::white);
    cairo_set_line_width(cr.get(), 1.6);
    cairo_stroke(cr.get());
    // Four ticks and four brackets: the rotation is easy to see at one degree per frame.
    for (int i = 0; i < 4; ++i) {
        const double a = pi * 0.5 * i;
        cairo_move_to(cr.get(), c + 9.0 * std::cos(a), c + 9.0 * std::sin(a));
        cairo_line_to(cr.get(), c + 13.0 * std::cos(a), c + 13.0 * std::sin(a));
        // Without a new sub-path, cairo would draw a straight line from the end of the tick to the
        // start of the arc.
        cairo_new_sub_path(cr.get());
        cairo_arc(cr.get(), c, c, 11.0, a + pi * 0.17, a + pi * 0.33);
    }
    setColour(cr.get(), palette::arcane);
    cairo_set_line_width(cr.get(), 1.8);
    cairo_stroke(cr.get());
    cairo_arc(cr.get(), c, c, 2.6, 0.0, 2.0 * pi);
    setColour(cr.get(), palette::bullet[0]);
    cairo_fill_preserve(cr.get());
    setColour(cr.get(), palette::white);
    cairo_set_line_width(cr.get(), 1.0);
    cairo_stroke(cr.get());
    return surface;
}

} // namespace

// Draws the same pose as the first "seishi" frame. The figure occupies a 48 by 64 area from the
// context's origin, so the caller places and sizes it through the transform.
void drawStandingPlayer(cairo_t* cr)
{
    drawFigure(cr, {0.0, 0.0, 0});
}

void addPlayerPictures(Pictures& pictures)
{
    const std::string dir = "dat/image/player/body/";
    // Adds the three steps of one held pose. Steps count from 0 but file names from 1, so step 0
    // of "seishi" becomes seishi1.png.
    auto loop = [&](const std::string& name, double lean, double climb) {
        for (int step = 0; step < 3; ++step) {
            pictures.push_back(
                {dir + name + std::to_string(step + 1) + ".png", drawBody({lean, climb, step})});
        }
    };
    loop("seishi", 0.0, 0.0);
    loop("hidari2-", -1.0, 0.0);
    loop("migi2-", 1.0, 0.0);
    loop("shita2-", 0.0, 1.0);
    loop("ue2-", 0.0, -1.0);
    // The lean grows through 1/3, 2/3 and 1 with the step held at 0, so the last of these frames
    // matches hidari2-1 and the held loop follows on without a jump.
    for (int step = 0; step < 3; ++step) {
        const double lean = (step + 1) / 3.0;
        pictures.push_back({dir + "hidari1-" + std::to_string(step + 1) + ".png", drawBody({-lean, 0.0, 0})});
    }
    for (int step = 0; step < 3; ++step) {
        const double lean = (step + 1) / 3.0;
        pictures.push_back({dir + "migi1-" + std::to_string(step + 1) + ".png", drawBody({lean, 0.0, 0})});
    }
    // Vertical moves have a single in-between frame, at half climb.
    pictures.push_back({dir + "shita1.png", drawBody({0.0, 0.5, 0})});
    pictures.push_back({dir + "ue1.png", drawBody({0.0, -0.5, 0})});
    pictures.push_back({"dat/image/player/hitMark.png", drawHitMark()});
}

} // namespace assetgen
