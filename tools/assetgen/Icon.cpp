#include "Families.h"
#include "Ornament.h"
#include "Palette.h"

#include <cairo-svg.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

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
// The sizes Windows asks of an application icon (title bar, taskbar, Explorer's views).
constexpr int icoSizes[] = {16, 24, 32, 48, 64, 256};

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

Surface drawIcon(int size)
{
    Surface surface = makeSurface(size, size);
    Context cr = makeContext(surface);
    cairo_scale(cr.get(), size / design, size / design);
    paintIcon(cr.get());
    return surface;
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    auto* bytes = static_cast<std::vector<unsigned char>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

void putLittleEndian(std::vector<unsigned char>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

// A Windows icon file holding each size as a PNG image (the form Windows reads since Vista): a header, one
// directory entry per image, then the images.
bool writeIco(const std::string& path)
{
    std::vector<std::vector<unsigned char>> images;
    for (int size : icoSizes) {
        Surface surface = drawIcon(size);
        images.emplace_back();
        if (cairo_surface_write_to_png_stream(surface.get(), appendBytes, &images.back()) !=
            CAIRO_STATUS_SUCCESS)
            return false;
    }
    std::vector<unsigned char> file;
    putLittleEndian(file, 0, 2);
    putLittleEndian(file, 1, 2);
    putLittleEndian(file, static_cast<std::uint32_t>(images.size()), 2);
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // Width and height 0 mean 256.
        file.push_back(static_cast<unsigned char>(icoSizes[i] % 256));
        file.push_back(static_cast<unsigned char>(icoSizes[i] % 256));
        putLittleEndian(file, 0, 2);
        putLittleEndian(file, 1, 2);
        putLittleEndian(file, 32, 2);
        putLittleEndian(file, static_cast<std::uint32_t>(images[i].size()), 4);
        putLittleEndian(file, offset, 4);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (const auto& image : images)
        file.insert(file.end(), image.begin(), image.end());
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    return static_cast<bool>(out);
}

} // namespace

bool writeIcons(const std::string& folder, const std::string& name)
{
    bool ok = true;
    for (int size : pngSizes) {
        Surface surface = drawIcon(size);
        const std::string dimensions = std::to_string(size) + "x" + std::to_string(size);
        ok = writePng(surface, folder + "/hicolor/" + dimensions + "/apps/" + name + ".png") && ok;
    }
    ok = writeIco(folder + "/ferionda.ico") && ok;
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
