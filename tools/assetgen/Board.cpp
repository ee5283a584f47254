#include "Families.h"
#include "Ornament.h"
#include "Palette.h"

#include <cmath>

// The select screen's and the board's furniture: gears, magic circles, the song plate, the ornamental
// line, the stock icon and the cut-in mask.
namespace assetgen
{

namespace
{

constexpr double pi = 3.14159265358979323846;
// Arc length of one tooth: the board's gears share it, so they mesh where they touch.
constexpr double toothPitch = 36.5;

GearStyle meshingGear(int teeth, Rgb metal)
{
    GearStyle gear;
    gear.teeth = teeth;
    gear.pitchRadius = teeth * toothPitch / (2.0 * pi);
    gear.toothDepth = 14.0;
    gear.rimWidth = std::max(10.0, gear.pitchRadius * 0.16);
    gear.spokes = teeth >= 20 ? 6 : teeth >= 14 ? 5 : 4;
    gear.hubRadius = std::max(14.0, gear.pitchRadius * 0.24);
    gear.axleRadius = gear.hubRadius * 0.35;
    gear.metal = metal;
    return gear;
}

Surface drawGearPicture(const GearStyle& style, double angle)
{
    const int size = static_cast<int>(std::ceil((style.pitchRadius + style.toothDepth) * 2.0)) + 4;
    Surface surface = makeSurface(size, size);
    Context cr = makeContext(surface);
    drawGear(cr.get(), size * 0.5, size * 0.5, angle, style);
    return surface;
}

// A magic circle picture; a backing above 0 darkens its disc so the board's numbers read over it.
Surface drawCirclePicture(const CircleStyle& style, double backing = 0.0)
{
    const int size = static_cast<int>(std::ceil(style.radius * 2.0 + style.lineWidth * 8.0)) + 2;
    Surface surface = makeSurface(size, size);
    Context cr = makeContext(surface);
    if (backing > 0.0) {
        cairo_arc(cr.get(), size * 0.5, size * 0.5, style.radius * 0.95, 0.0, 2.0 * pi);
        setColour(cr.get(), palette::night, backing);
        cairo_fill(cr.get());
    }
    drawMagicCircle(cr.get(), size * 0.5, size * 0.5, 0.0, style);
    return surface;
}

CircleStyle circle(double radius, Rgb colour, int star, int step, int runes, double alpha, std::uint64_t seed)
{
    CircleStyle style;
    style.radius = radius;
    style.colour = colour;
    style.star = star;
    style.starStep = step;
    style.runes = runes;
    style.ticks = runes * 3;
    style.alpha = alpha;
    style.lineWidth = radius > 200.0 ? 2.2 : radius > 100.0 ? 1.7 : 1.3;
    style.seed = seed;
    return style;
}

// The song plate: a dark glass panel in a brass frame, with a tab for "No.n" at the upper left
// and room for a 462-pixel name centred on its lower half.
Surface drawMessagePlate()
{
    constexpr double w = 540.0;
    constexpr double h = 132.0;
    Surface surface = makeSurface(static_cast<int>(w), static_cast<int>(h));
    Context context = makeContext(surface);
    cairo_t* cr = context.get();
    auto panel = [&](double inset) {
        const double c = 18.0 - inset * 0.6;
        cairo_new_sub_path(cr);
        cairo_move_to(cr, inset + c, inset + 14.0);
        cairo_line_to(cr, w - inset - c, inset + 14.0);
        cairo_line_to(cr, w - inset, inset + 14.0 + c);
        cairo_line_to(cr, w - inset, h - inset - c);
        cairo_line_to(cr, w - inset - c, h - inset);
        cairo_line_to(cr, inset + c, h - inset);
        cairo_line_to(cr, inset, h - inset - c);
        cairo_line_to(cr, inset, inset + 14.0 + c);
        cairo_close_path(cr);
    };
    cairo_pattern_t* glass = cairo_pattern_create_linear(0, 14.0, 0, h);
    cairo_pattern_add_color_stop_rgba(glass, 0.0, 0.10, 0.10, 0.24, 0.92);
    cairo_pattern_add_color_stop_rgba(glass, 1.0, 0.03, 0.03, 0.09, 0.92);
    panel(2.0);
    cairo_set_source(cr, glass);
    cairo_fill(cr);
    cairo_pattern_destroy(glass);

    // The name's band.
    cairo_pattern_t* band = cairo_pattern_create_linear(20.0, 0, w - 20.0, 0);
    cairo_pattern_add_color_stop_rgba(band, 0.0, palette::arcane.r, palette::arcane.g, palette::arcane.b,
                                      0.0);
    cairo_pattern_add_color_stop_rgba(band, 0.5, palette::arcane.r, palette::arcane.g, palette::arcane.b,
                                      0.16);
    cairo_pattern_add_color_stop_rgba(band, 1.0, palette::arcane.r, palette::arcane.g, palette::arcane.b,
                                      0.0);
    cairo_set_source(cr, band);
    cairo_rectangle(cr, 20.0, 62.0, w - 40.0, 46.0);
    cairo_fill(cr);
    cairo_pattern_destroy(band);
    cairo_move_to(cr, 40.0, 110.0);
    cairo_line_to(cr, w - 40.0, 110.0);
    glowStroke(cr, palette::arcane, 1.0, 0.6);

    // The number's tab (the number is drawn at the plate's centre minus (160, 55)).
    cairo_move_to(cr, 96.0, 4.0);
    cairo_line_to(cr, 226.0, 4.0);
    cairo_line_to(cr, 240.0, 18.0);
    cairo_line_to(cr, 240.0, 40.0);
    cairo_line_to(cr, 96.0, 40.0);
    cairo_line_to(cr, 86.0, 30.0);
    cairo_line_to(cr, 86.0, 14.0);
    cairo_close_path(cr);
    setColour(cr, mix(palette::brassDark, palette::night, 0.35));
    cairo_fill_preserve(cr);
    setColour(cr, palette::brass);
    cairo_set_line_width(cr, 2.0);
    cairo_stroke(cr);

    // Brass frame, doubled.
    panel(2.0);
    setColour(cr, palette::brass);
    cairo_set_line_width(cr, 3.0);
    cairo_stroke(cr);
    panel(7.0);
    setColour(cr, palette::brassDark);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);

    // A small gear at the left end and rivets along the frame.
    GearStyle gear = meshingGear(8, palette::brass);
    gear.pitchRadius = 18.0;
    gear.toothDepth = 7.0;
    gear.rimWidth = 4.0;
    gear.hubRadius = 6.0;
    gear.axleRadius = 2.5;
    gear.spokes = 4;
    drawGear(cr, 44.0, 36.0, 0.2, gear);
    for (int i = 0; i < 8; ++i) {
        const double x = 290.0 + i * 28.0;
        cairo_arc(cr, x, 20.5, 2.0, 0.0, 2.0 * pi);
        cairo_new_sub_path(cr);
        cairo_arc(cr, x, h - 6.5, 2.0, 0.0, 2.0 * pi);
        cairo_new_sub_path(cr);
    }
    setColour(cr, palette::brassLight);
    cairo_fill(cr);
    return surface;
}

// The ornamental line: two identical rails (the upper 46 rows and the lower 46), so that both the
// strip drawn at y -118 on the select screen and the one at y 907 show a rail, and the cut-in's
// squeezed 50-pixel copy reads as a double line. Every pattern repeats within 1280 pixels.
Surface drawMagicLine()
{
    constexpr int w = 1280;
    constexpr int h = 168;
    Surface surface = makeSurface(w, h);
    Context context = makeContext(surface);
    cairo_t* cr = context.get();
    for (double top : {4.0, 122.0}) {
        cairo_pattern_t* glow = cairo_pattern_create_linear(0, top, 0, top + 42.0);
        cairo_pattern_add_color_stop_rgba(glow, 0.0, palette::arcaneGold.r, palette::arcaneGold.g,
                                          palette::arcaneGold.b, 0.0);
        cairo_pattern_add_color_stop_rgba(glow, 0.5, palette::arcaneGold.r, palette::arcaneGold.g,
                                          palette::arcaneGold.b, 0.22);
        cairo_pattern_add_color_stop_rgba(glow, 1.0, palette::arcaneGold.r, palette::arcaneGold.g,
                                          palette::arcaneGold.b, 0.0);
        cairo_set_source(cr, glow);
        cairo_rectangle(cr, 0, top, w, 42.0);
        cairo_fill(cr);
        cairo_pattern_destroy(glow);
        cairo_move_to(cr, 0, top + 4.0);
        cairo_line_to(cr, w, top + 4.0);
        cairo_move_to(cr, 0, top + 38.0);
        cairo_line_to(cr, w, top + 38.0);
        glowStroke(cr, palette::arcaneGold, 1.8, 1.0);
        cairo_move_to(cr, 0, top + 8.0);
        cairo_line_to(cr, w, top + 8.0);
        cairo_move_to(cr, 0, top + 34.0);
        cairo_line_to(cr, w, top + 34.0);
        glowStroke(cr, palette::arcaneGold, 0.7, 0.6);
        for (int i = 0; i < 32; ++i) {
            const double x = i * 40.0 + 20.0;
            cairo_save(cr);
            cairo_translate(cr, x, top + 21.0);
            addRune(cr, 14.0, 0x11AE + static_cast<std::uint64_t>(i));
            cairo_restore(cr);
            cairo_move_to(cr, x + 20.0, top + 15.0);
            cairo_line_to(cr, x + 24.0, top + 21.0);
            cairo_line_to(cr, x + 20.0, top + 27.0);
            cairo_line_to(cr, x + 16.0, top + 21.0);
            cairo_close_path(cr);
        }
        glowStroke(cr, palette::arcaneGold, 1.2, 0.95);
    }
    return surface;
}

Surface drawStock()
{
    Surface surface = makeSurface(32, 32);
    Context context = makeContext(surface);
    cairo_t* cr = context.get();
    drawGlow(cr, 16, 16, 16, palette::arcane, 0.4);
    GearStyle gear = meshingGear(8, palette::brass);
    gear.pitchRadius = 11.0;
    gear.toothDepth = 4.0;
    gear.rimWidth = 3.0;
    gear.spokes = 0;
    gear.hubRadius = 7.0;
    gear.axleRadius = 1.0;
    drawGear(cr, 16, 16, 0.0, gear);
    cairo_move_to(cr, 16, 9);
    cairo_line_to(cr, 21, 16);
    cairo_line_to(cr, 16, 23);
    cairo_line_to(cr, 11, 16);
    cairo_close_path(cr);
    setColour(cr, mix(palette::arcane, palette::white, 0.4));
    cairo_fill_preserve(cr);
    setColour(cr, palette::ink, 0.8);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    return surface;
}

// The cut-in mask: opaque everywhere (every pixel closes), so two copies cover the screen and part
// to open a band across the middle. The faint pattern only helps when the picture is viewed.
Surface drawMask()
{
    constexpr int w = 1280;
    constexpr int h = 480;
    Surface surface = makeSurface(w, h);
    Context context = makeContext(surface);
    cairo_t* cr = context.get();
    setColour(cr, palette::night);
    cairo_paint(cr);
    for (int x = 0; x < w; x += 64) {
        cairo_move_to(cr, x + 0.5, 0);
        cairo_line_to(cr, x + 0.5, h);
    }
    for (int y = 0; y < h; y += 64) {
        cairo_move_to(cr, 0, y + 0.5);
        cairo_line_to(cr, w, y + 0.5);
    }
    setColour(cr, palette::indigo);
    cairo_set_line_width(cr, 1.0);
    cairo_stroke(cr);
    return surface;
}

} // namespace

void addBoardPictures(Pictures& pictures)
{
    // The board's gears are antique and darker than the select screen's, so the HUD stays quiet.
    const Rgb antique = mix(palette::brass, palette::night, 0.35);
    const Rgb antiqueCopper = mix(palette::copper, palette::night, 0.35);
    pictures.push_back({"dat/image/board/Gear1.png", drawGearPicture(meshingGear(40, palette::brass), 0.0)});
    // Gear2 (16 teeth) meshes with Gear3 (10) and Gear4 (22) where the board places them.
    pictures.push_back({"dat/image/board/Gear2.png", drawGearPicture(meshingGear(16, antique), 0.0)});
    pictures.push_back({"dat/image/board/Gear3.png", drawGearPicture(meshingGear(10, antiqueCopper), 0.0)});
    pictures.push_back({"dat/image/board/Gear4.png", drawGearPicture(meshingGear(22, antique), pi / 22.0)});
    pictures.push_back({"dat/image/board/MagicCircle1A.png",
                        drawCirclePicture(circle(300.0, palette::arcane, 12, 5, 48, 0.75, 0x1A))});
    pictures.push_back({"dat/image/board/MagicCircle1B.png",
                        drawCirclePicture(circle(214.0, palette::arcaneViolet, 7, 3, 32, 0.8, 0x1B))});
    pictures.push_back({"dat/image/board/MagicCircle1C.png",
                        drawCirclePicture(circle(128.0, palette::arcaneGold, 6, 2, 20, 0.85, 0x1C))});
    pictures.push_back({"dat/image/board/MagicCircle2A.png",
                        drawCirclePicture(circle(98.0, palette::arcane, 8, 3, 20, 0.7, 0x2A), 0.6)});
    pictures.push_back({"dat/image/board/MagicCircle2B.png",
                        drawCirclePicture(circle(70.0, palette::arcaneViolet, 5, 2, 14, 0.7, 0x2B))});
    pictures.push_back({"dat/image/board/MagicCircle2C.png",
                        drawCirclePicture(circle(82.0, palette::arcaneGold, 6, 2, 16, 0.7, 0x2C), 0.6)});
    pictures.push_back({"dat/image/board/Message.png", drawMessagePlate()});
    pictures.push_back({"dat/image/board/MagicLine.png", drawMagicLine()});
    pictures.push_back({"dat/image/board/Stock.png", drawStock()});
    pictures.push_back({"dat/image/Mask/Mask.png", drawMask()});
}

} // namespace assetgen
