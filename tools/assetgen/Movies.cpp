/*
 * Renders two looping animations with cairo and encodes them as video files. A movie starts as a
 * MovieDef: its gears and magic circles are drawn once into surfaces, and its motes are scattered
 * from a fixed seed. A still ground is painted from the definition's colours; each frame copies
 * that ground, lays the turned layers over it and adds the motes. Positions depend only on a loop
 * value from 0 to 1, so a frame needs none of the ones before it: movieStill draws a single one,
 * while writeMovies steps through the whole loop.
 */
#include "Families.h"
#include "Ornament.h"
#include "Palette.h"
#include "Rng.h"
#include "TheoraWriter.h"

#include <cmath>

// The two background movies: slow, dark machinery under turning magic circles, each a seamless loop
// (every motion completes a whole period of its own symmetry within the loop).
namespace assetgen
{

namespace
{

constexpr double pi = 3.14159265358979323846;
constexpr int width = 1280;
constexpr int height = 960;
constexpr int fps = 30;
// At 30 frames a second, 180 frames last six seconds.
constexpr int loopFrames = 180;
// Low quality keeps the files small and the decoding light; the pictures are soft and dark anyway.
constexpr int quality = 20;

// A layer that turns about a centre, pre-drawn once and composited rotated in every frame.
struct Turning {
    Surface picture;
    double x;
    double y;
    // Signed, so meshing gears can turn opposite ways; positive is clockwise on screen, because
    // cairo's y axis points down.
    double turnsPerLoop;
    // Multiplies whatever alpha the picture already holds; the magic circles carry their own
    // faintness from CircleStyle::alpha.
    double alpha;
};

// A glowing mote circling a point once per loop, twinkling a whole number of times.
struct Mote {
    double x;
    double y;
    double radius;
    double size;
    double phase;
    // Must stay whole, or the brightness would jump where the loop restarts.
    int twinkles;
    Rgb colour;
};

struct MovieDef {
    const char* path;
    Rgb centre;
    Rgb edge;
    std::vector<Turning> layers;
    std::vector<Mote> motes;
};

Surface circleLayer(const CircleStyle& style)
{
    // The extra 24 pixels leave 12 on each side for the halo of the outer ring's stroke.
    const int size = static_cast<int>(std::ceil(style.radius * 2.0 + 24.0));
    Surface surface = makeSurface(size, size);
    Context cr = makeContext(surface);
    drawMagicCircle(cr.get(), size * 0.5, size * 0.5, 0.0, style);
    return surface;
}

Surface gearLayer(int teeth, int spokes, double pitchRadius, Rgb metal)
{
    GearStyle style;
    style.teeth = teeth;
    style.spokes = spokes;
    style.pitchRadius = pitchRadius;
    style.toothDepth = pitchRadius * 0.09;
    style.rimWidth = pitchRadius * 0.12;
    style.hubRadius = pitchRadius * 0.2;
    style.axleRadius = pitchRadius * 0.07;
    style.metal = metal;
    const int size = static_cast<int>(std::ceil((pitchRadius + style.toothDepth) * 2.0 + 8.0));
    Surface surface = makeSurface(size, size);
    Context cr = makeContext(surface);
    drawGear(cr.get(), size * 0.5, size * 0.5, 0.0, style);
    return surface;
}

CircleStyle movieCircle(double radius, Rgb colour, double alpha, std::uint64_t seed)
{
    CircleStyle style;
    style.radius = radius;
    style.colour = colour;
    style.alpha = alpha;
    style.star = 12;
    style.starStep = 5;
    style.runes = 48;
    style.ticks = 144;
    style.satellites = 12;
    // Star points, runes, ticks and satellites are all multiples of 12, so a twelfth of a turn
    // maps the circle onto itself: 48 runes move on by 4, which is the length of their repeating
    // pattern. Change these numbers together.
    style.symmetry = 12;
    style.lineWidth = 2.2;
    style.seed = seed;
    return style;
}

std::vector<Mote> scatterMotes(std::uint64_t seed, int count, Rgb a, Rgb b)
{
    Rng rng(seed);
    std::vector<Mote> motes;
    for (int i = 0; i < count; ++i) {
        // Braced initialisers are evaluated left to right, so the random draws happen in field
        // order and a seed gives the same motes each run. Reordering the fields or draws changes
        // the picture.
        motes.push_back({rng.range(0, width), rng.range(0, height), rng.range(8, 60), rng.range(3, 9),
                         rng.range(0, 2.0 * pi), 1 + rng.below(3), mix(a, b, rng.uniform())});
    }
    return motes;
}

// Each gear turns by a whole number of spoke pitches per loop (its mate by the same number of teeth).
MovieDef playMovie()
{
    MovieDef def{"dat/image/background/movie/nc153131.ogv", {0.07, 0.06, 0.17}, palette::night, {}, {}};
    const Rgb dim = mix(palette::brass, palette::night, 0.84);
    def.layers.push_back({gearLayer(40, 5, 300, dim), 80, 900, 0.2, 1.0});
    // The mate sits 300 + 150 = 450 from its partner, so the pitch circles touch. Its 0.4 turn of
    // 20 teeth and the partner's 0.2 turn of 40 both pass 8 teeth, in opposite directions.
    def.layers.push_back(
        {gearLayer(20, 5, 150, dim), 80 + 450 * std::cos(-0.5), 900 + 450 * std::sin(-0.5), -0.4, 1.0});
    def.layers.push_back({gearLayer(30, 6, 220, dim), 1230, 110, -1.0 / 6.0, 1.0});
    def.layers.push_back(
        {circleLayer(movieCircle(560, palette::arcane, 0.16, 0x9A1)), 640, 480, 1.0 / 12.0, 1.0});
    // This circle turns a sixth per loop, so its counts are brought to multiples of 6 to match.
    CircleStyle inner = movieCircle(300, palette::arcaneViolet, 0.14, 0x9A2);
    inner.star = 6;
    inner.starStep = 2;
    inner.satellites = 6;
    inner.runes = 36;
    inner.ticks = 72;
    inner.symmetry = 6;
    def.layers.push_back({circleLayer(inner), 640, 480, -1.0 / 6.0, 1.0});
    def.motes = scatterMotes(0x3073, 70, palette::arcane, palette::arcaneViolet);
    return def;
}

MovieDef selectMovie()
{
    MovieDef def{"dat/image/background/movie/nc153128.ogv", {0.13, 0.08, 0.10}, palette::night, {}, {}};
    const Rgb dim = mix(palette::brass, palette::night, 0.8);
    def.layers.push_back({gearLayer(30, 6, 260, dim), 260, 140, 1.0 / 6.0, 1.0});
    // A third of a turn moves 15 teeth on by 5 and 6 spokes on by 2; a sixth would stop halfway
    // between two teeth.
    def.layers.push_back(
        {gearLayer(15, 6, 130, dim), 260 + 390 * std::cos(1.1), 140 + 390 * std::sin(1.1), -1.0 / 3.0, 1.0});
    def.layers.push_back({gearLayer(24, 6, 210, dim), 200, 900, -1.0 / 6.0, 1.0});
    def.layers.push_back(
        {circleLayer(movieCircle(520, palette::arcaneGold, 0.13, 0x5E1)), 560, 480, -1.0 / 12.0, 1.0});
    def.motes = scatterMotes(0x5E17, 60, palette::arcaneGold, palette::brassLight);
    return def;
}

void paintFrame(cairo_t* cr, const MovieDef& def, const Surface& ground, double loop)
{
    // The ground covers the whole frame, which wipes the previous picture from the reused surface.
    cairo_set_source_surface(cr, ground.get(), 0, 0);
    cairo_paint(cr);
    for (const Turning& layer : def.layers) {
        cairo_save(cr);
        cairo_translate(cr, layer.x, layer.y);
        cairo_rotate(cr, 2.0 * pi * layer.turnsPerLoop * loop);
        // Shifting back by half the picture puts its middle on the rotation centre; without this
        // it would swing about its corner.
        cairo_translate(cr, -widthOf(layer.picture) * 0.5, -heightOf(layer.picture) * 0.5);
        cairo_set_source_surface(cr, layer.picture.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_paint_with_alpha(cr, layer.alpha);
        cairo_restore(cr);
    }
    for (const Mote& mote : def.motes) {
        const double a = mote.phase + 2.0 * pi * loop;
        // Alpha swings between 0.05 and 0.45, so a mote never goes out entirely. The phase term
        // keeps the motes from twinkling in step.
        const double glow = 0.25 + 0.2 * std::sin(mote.phase * 3.0 + 2.0 * pi * mote.twinkles * loop);
        drawGlow(cr, mote.x + mote.radius * std::cos(a), mote.y + mote.radius * std::sin(a), mote.size,
                 mote.colour, glow);
    }
}

Surface paintGround(const MovieDef& def)
{
    Surface ground = makeSurface(width, height);
    Context cr = makeContext(ground);
    // The corners lie 800 from the centre, just inside the outer radius of 820, so the gradient
    // reaches them before it ends.
    cairo_pattern_t* sky = cairo_pattern_create_radial(640, 480, 60, 640, 480, 820);
    cairo_pattern_add_color_stop_rgb(sky, 0.0, def.centre.r, def.centre.g, def.centre.b);
    cairo_pattern_add_color_stop_rgb(sky, 1.0, def.edge.r, def.edge.g, def.edge.b);
    cairo_set_source(cr.get(), sky);
    cairo_paint(cr.get());
    cairo_pattern_destroy(sky);
    return ground;
}

bool writeMovie(const MovieDef& def, const std::string& gameDir)
{
    const std::string path = gameDir + "/" + def.path;
    if (!makeFolderFor(path)) {
        return false;
    }
    TheoraWriter writer(path, width, height, fps, quality);
    const Surface ground = paintGround(def);
    Surface frame = makeSurface(width, height);
    Context cr = makeContext(frame);
    // The last frame is drawn at 179/180, not at 1, which would show frame 0 twice in a row when
    // the movie repeats. A writer that stops being ok ends the loop early.
    for (int i = 0; i < loopFrames && writer.ok(); ++i) {
        paintFrame(cr.get(), def, ground, static_cast<double>(i) / loopFrames);
        // Cairo requires a flush before the pixels are read directly, so that pending drawing has
        // reached memory.
        cairo_surface_flush(frame.get());
        writer.addFrame(cairo_image_surface_get_data(frame.get()),
                        cairo_image_surface_get_stride(frame.get()), i + 1 == loopFrames);
    }
    return writer.ok();
}

} // namespace

Surface movieStill(int movie, double loop)
{
    const MovieDef def = movie == 0 ? playMovie() : selectMovie();
    const Surface ground = paintGround(def);
    Surface frame = makeSurface(width, height);
    Context cr = makeContext(frame);
    paintFrame(cr.get(), def, ground, loop);
    return frame;
}

bool writeMovies(const std::string& gameDir)
{
    // The second movie is neither built nor written if the first one fails.
    return writeMovie(playMovie(), gameDir) && writeMovie(selectMovie(), gameDir);
}

} // namespace assetgen
