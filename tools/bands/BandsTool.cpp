// bands SONG [--png FILE]
//   The song's per-band firing timeline, computed by the game's own analysis as the select screen shows it:
//   one line per step, tab-separated: step, the second it starts at, and the play frames on which each of
//   the five bands (lowest first) fired within it. --png also draws it, one row per band in its bullet
//   colour. Exit 0 done, 1 the song cannot be decoded or the picture cannot be written, 2 usage.
#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "analysis/BandColour.h"
#include "library/BandFirings.h"
#include "platform/audio/AudioBuffer.h"

namespace
{

constexpr int kStepWidth = 4;
constexpr int kRowHeight = 32;
constexpr int kRowGap = 6;
constexpr int kMargin = 10;

int usage()
{
    std::fprintf(stderr, "usage: bands SONG [--png FILE]\n");
    return 2;
}

// One row per band, the highest on top, each step a bar as tall as the band fired then against the busiest
// step of any band, on the plates' dark indigo.
bool writePng(const BandTimeline& timeline, const std::string& file)
{
    const int steps = static_cast<int>(timeline[0].size());
    const int width = steps * kStepWidth + 2 * kMargin;
    const int height = band::kCount * kRowHeight + (band::kCount - 1) * kRowGap + 2 * kMargin;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.027, 0.031, 0.075);
    cairo_paint(cr);
    int busiest = 1;
    for (const auto& counts : timeline)
        busiest = std::max(busiest, static_cast<int>(*std::max_element(counts.begin(), counts.end())));
    for (int j = 0; j < band::kCount; ++j) {
        const band::Colour& colour = band::kColours[static_cast<std::size_t>(j)];
        const double foot = height - kMargin - j * (kRowHeight + kRowGap);
        cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, 0.3);
        cairo_rectangle(cr, kMargin, foot - 1, steps * kStepWidth, 1);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, colour.r, colour.g, colour.b);
        for (int step = 0; step < steps; ++step) {
            const int count = timeline[static_cast<std::size_t>(j)][static_cast<std::size_t>(step)];
            if (count == 0)
                continue;
            const double bar = 1.0 + static_cast<double>(count) * (kRowHeight - 1) / busiest;
            cairo_rectangle(cr, kMargin + step * kStepWidth, foot - bar, kStepWidth - 1, bar);
        }
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    const bool written = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && !(argc == 4 && std::string_view(argv[2]) == "--png"))
        return usage();
    const auto song = platform::decodeAudioFile(argv[1]);
    if (!song) {
        std::fprintf(stderr, "bands: cannot decode %s\n", argv[1]);
        return 1;
    }
    const BandTimeline timeline = BandFirings::of(*song);
    if (timeline[0].empty()) {
        std::fprintf(stderr, "bands: %s holds no samples\n", argv[1]);
        return 1;
    }
    const std::int64_t frames = BandFirings::frameCount(*song);
    for (int step = 0; step < BandFirings::kSteps; ++step) {
        std::printf("%d\t%.3f", step, static_cast<double>(BandFirings::firstFrameOf(step, frames)) / 60.0);
        for (const auto& counts : timeline)
            std::printf("\t%u", static_cast<unsigned>(counts[static_cast<std::size_t>(step)]));
        std::printf("\n");
    }
    if (argc == 4 && !writePng(timeline, argv[3])) {
        std::fprintf(stderr, "bands: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
