#pragma once

#include <cairo.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace assetgen
{

// An RGB colour, components 0..1.
struct Rgb {
    double r;
    double g;
    double b;
};

// Mixes two colours: t = 0 gives a, t = 1 gives b.
Rgb mix(Rgb a, Rgb b, double t);

// Releases a cairo surface held by a Surface.
struct SurfaceRelease {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
// Releases a cairo context held by a Context.
struct ContextRelease {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using Context = std::unique_ptr<cairo_t, ContextRelease>;

// A transparent ARGB picture of the given size.
Surface makeSurface(int width, int height);
// A drawing context with antialiasing suited to vector art.
Context makeContext(const Surface& surface);
int widthOf(const Surface& surface);
int heightOf(const Surface& surface);

void setColour(cairo_t* cr, Rgb colour, double alpha = 1.0);

// One picture of the game folder: where it goes (relative to the game folder) and its pixels.
struct Picture {
    std::string path;
    Surface surface;
};
using Pictures = std::vector<Picture>;

// Creates the folders a file path needs; false on failure.
bool makeFolderFor(const std::string& path);
// Writes a surface as PNG, creating the folders on the way; false on failure.
bool writePng(const Surface& surface, const std::string& path);
// Writes bytes to a file, creating the folders on the way; false on failure.
bool writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes);

} // namespace assetgen
