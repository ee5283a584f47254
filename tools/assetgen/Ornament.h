#pragma once

#include "Canvas.h"

#include <cstdint>

// The shared motifs of the look: brass gears, glowing magic circles, rune glyphs and soft glows.
namespace assetgen
{

// The shape and metal of a gear.
struct GearStyle {
    int teeth = 16;
    double pitchRadius = 90.0;
    double toothDepth = 14.0;
    double rimWidth = 16.0;
    int spokes = 5;
    double hubRadius = 22.0;
    double axleRadius = 7.0;
    Rgb metal{0.78, 0.58, 0.28};
};

// Adds the toothed outline of a gear around the origin to the current path.
void addGearOutline(cairo_t* cr, const GearStyle& style);
// Sets a source of lit metal for a shape of the given radius around the origin, light from the upper left.
void shadeMetal(cairo_t* cr, double radius, Rgb metal);

// Draws a gear centred at (cx, cy), turned by angle radians; light falls from the upper left.
void drawGear(cairo_t* cr, double cx, double cy, double angle, const GearStyle& style);

// The layout of a magic circle; every measure is a fraction of radius.
struct CircleStyle {
    double radius = 100.0;
    Rgb colour{0.42, 0.90, 1.00};
    double alpha = 1.0;
    double lineWidth = 1.6;
    int star = 6;
    int starStep = 2;
    int runes = 24;
    int ticks = 72;
    int satellites = 0;
    bool innerRunes = true;
    // The rune rings repeat this many times around the circle (1: every glyph differs), so a circle
    // turned by a whole repeat looks the same.
    int symmetry = 1;
    std::uint64_t seed = 1;
};

// Draws a glowing magic circle centred at (cx, cy), turned by angle radians.
void drawMagicCircle(cairo_t* cr, double cx, double cy, double angle, const CircleStyle& style);

// Adds one rune glyph of the given size, centred at the origin, to the current path.
void addRune(cairo_t* cr, double size, std::uint64_t seed);

// Strokes the current path as a luminous line: two soft halos under a crisp core; clears the path.
void glowStroke(cairo_t* cr, Rgb colour, double width, double alpha);

// A soft round glow of the given colour fading to nothing at radius.
void drawGlow(cairo_t* cr, double cx, double cy, double radius, Rgb colour, double alpha);

} // namespace assetgen
