/*
 * Wraps the cairo and file work that the picture generators share. Surfaces and contexts come back
 * in owning handles that release themselves, and both writers create the target folder before they
 * touch the file.
 */
#include "Canvas.h"

#include <filesystem>
#include <fstream>

namespace assetgen
{

Rgb mix(Rgb a, Rgb b, double t)
{
    // t is not clamped, so values outside 0..1 overshoot both colours.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Surface makeSurface(int width, int height)
{
    return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

Context makeContext(const Surface& surface)
{
    Context cr(cairo_create(surface.get()));
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_BEST);
    cairo_set_line_join(cr.get(), CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr.get(), CAIRO_LINE_CAP_ROUND);
    return cr;
}

int widthOf(const Surface& surface)
{
    return cairo_image_surface_get_width(surface.get());
}

int heightOf(const Surface& surface)
{
    return cairo_image_surface_get_height(surface.get());
}

void setColour(cairo_t* cr, Rgb colour, double alpha)
{
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
}

bool makeFolderFor(const std::string& path)
{
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent, and there is nothing to create.
    if (parent.empty()) {
        return true;
    }
    std::error_code error;
    std::filesystem::create_directories(parent, error);
    // The error code decides, because create_directories also returns false when the folder
    // already exists.
    return !error;
}

bool writePng(const Surface& surface, const std::string& path)
{
    if (!makeFolderFor(path)) {
        return false;
    }
    // Finishes pending drawing before the pixels are read.
    cairo_surface_flush(surface.get());
    return cairo_surface_write_to_png(surface.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}

bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    if (!makeFolderFor(path)) {
        return false;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in error, so this reports it too.
    return static_cast<bool>(out);
}

} // namespace assetgen
