#include "Families.h"
#include "Ornament.h"
#include "Palette.h"

#include <cairo-svg.h>

#include <cmath>
#include <string>

// The application icon: the witch inside a ring of band-coloured bullets and a magic circle, framed by a
// brass gear: the motifs the title and the play show.
namespace assetgen
{

namespace
{

constexpr double pi = 3.14159265358979323846;
// The icon is drawn on a square of this many units and scaled to each size.
constexpr double design = 512.0;
constexpr int pngSizes[] = {48, 64, 128, 256, 512};

// The brass frame: a gear's toothed outline around a round opening, filled as one even-odd shape, since
// a vector picture has no operator to punch the opening out of a whole gear.
void paintRim(cairo_t* cr, double c)
{
    GearStyle rim;
    rim.teeth = 24;
    rim.pitchRadius = 232.0;
    rim.toothDepth = 22.0;
    const double opening = 204.0;
    cairo_save(cr);
    cairo_translate(cr, c, c);
    addGearOutline(cr, rim);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0.0, 0.0, opening, 0.0, 2.0 * pi);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    shadeMetal(cr, rim.pitchRadius + rim.toothDepth * 0.5, palette::brass);
    cairo_fill_preserve(cr);
    setColour(cr, mix(palette::brass, palette::ink, 0.75));
    cairo_set_line_width(cr, 4.0);
    cairo_stroke(cr);
    cairo_arc(cr, 0.0, 0.0, opening + 8.0, pi * 0.95, pi * 1.75);
    setColour(cr, palette::brassLight, 0.6);
    cairo_set_line_width(cr, 3.0);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void paintIcon(cairo_t* cr)
{
    const double c = design * 0.5;
    cairo_pattern_t* sky = cairo_pattern_create_radial(c, c * 0.85, 10.0, c, c, 212.0);
    cairo_pattern_add_color_stop_rgb(sky, 0.0, 0.16, 0.12, 0.32);
    cairo_pattern_add_color_stop_rgb(sky, 0.6, palette::indigo.r, palette::indigo.g, palette::indigo.b);
    cairo_pattern_add_color_stop_rgb(sky, 1.0, palette::night.r, palette::night.g, palette::night.b);
    cairo_set_source(cr, sky);
    cairo_arc(cr, c, c, 212.0, 0.0, 2.0 * pi);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    paintRim(cr, c);

    CircleStyle circle;
    circle.radius = 196.0;
    circle.lineWidth = 3.0;
    circle.runes = 20;
    circle.ticks = 60;
    circle.innerRunes = false;
    drawMagicCircle(cr, c, c, 0.0, circle);

    // Two turns of the five bands' colours, from the bass at the top going clockwise.
    constexpr int bullets = 10;
    for (int i = 0; i < bullets; ++i) {
        const double a = -pi * 0.5 + 2.0 * pi * i / bullets;
        drawRoundBullet(cr, c + 142.0 * std::cos(a), c + 142.0 * std::sin(a), 19.0, palette::bullet[i % 5]);
    }

    drawGlow(cr, c, c + 10.0, 120.0, palette::arcane, 0.35);
    constexpr double figureScale = 3.6;
    cairo_save(cr);
    cairo_translate(cr, c - 24.0 * figureScale, c - 34.0 * figureScale);
    cairo_scale(cr, figureScale, figureScale);
    drawStandingPlayer(cr);
    cairo_restore(cr);
}

} // namespace

bool writeIcons(const std::string& folder, const std::string& name)
{
    bool ok = true;
    for (int size : pngSizes) {
        Surface surface = makeSurface(size, size);
        {
            Context cr = makeContext(surface);
            cairo_scale(cr.get(), size / design, size / design);
            paintIcon(cr.get());
        }
        const std::string dimensions = std::to_string(size) + "x" + std::to_string(size);
        ok = writePng(surface, folder + "/hicolor/" + dimensions + "/apps/" + name + ".png") && ok;
    }
    const std::string svgPath = folder + "/hicolor/scalable/apps/" + name + ".svg";
    if (!makeFolderFor(svgPath)) {
        return false;
    }
    Surface svg(cairo_svg_surface_create(svgPath.c_str(), design, design));
    {
        Context cr = makeContext(svg);
        paintIcon(cr.get());
    }
    cairo_surface_finish(svg.get());
    return ok && cairo_surface_status(svg.get()) == CAIRO_STATUS_SUCCESS;
}

} // namespace assetgen
