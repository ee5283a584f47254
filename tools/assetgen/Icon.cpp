#include "Families.h"
#include "Ornament.h"
#include "Palette.h"

#include <cairo-svg.h>

#include <cmath>
#include <string>

// The application icon: the witch inside a ring of band-coloured bullets and a magic circle, framed by a
// brass gear, the same motifs the title and the play show.
namespace assetgen {

namespace {

constexpr double pi = 3.14159265358979323846;
// The icon is drawn on a square of this many units and scaled to each size.
constexpr double design = 512.0;
constexpr int pngSizes[] = {48, 64, 128, 256, 512};

void paintIcon(cairo_t* cr) {
    const double c = design * 0.5;
    GearStyle rim;
    rim.teeth = 24;
    rim.pitchRadius = 232.0;
    rim.toothDepth = 22.0;
    rim.rimWidth = 26.0;
    rim.spokes = 0;
    rim.hubRadius = 40.0;
    rim.axleRadius = 10.0;
    drawGear(cr, c, c, 0.0, rim);

    // The night sky fills the gear's face, leaving its toothed rim as the frame.
    cairo_pattern_t* sky = cairo_pattern_create_radial(c, c * 0.85, 10.0, c, c, 212.0);
    cairo_pattern_add_color_stop_rgb(sky, 0.0, 0.16, 0.12, 0.32);
    cairo_pattern_add_color_stop_rgb(sky, 0.6, palette::indigo.r, palette::indigo.g, palette::indigo.b);
    cairo_pattern_add_color_stop_rgb(sky, 1.0, palette::night.r, palette::night.g, palette::night.b);
    cairo_set_source(cr, sky);
    cairo_arc(cr, c, c, 212.0, 0.0, 2.0 * pi);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);

    CircleStyle circle;
    circle.radius = 196.0;
    circle.lineWidth = 3.0;
    circle.alpha = 0.85;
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

bool writeIcons(const std::string& folder, const std::string& name) {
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
