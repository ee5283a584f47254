/*
 * Draws the timeline back to front: a translucent pane, its rim, then for each band a faint floor
 * line with bars standing on it. All rows share one scale, set by the largest count in the whole
 * timeline, so bar heights compare across bands as well as along a row.
 */
#include "scene/select/BandTimelineView.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "analysis/BandColour.h"
#include "platform/system/System.h"
#include "platform/video/Graphics.h"

namespace
{

// Scales each component from 0..1 to 0..255, rounding to nearest: 0.5 becomes 128.
unsigned int colourOf(int j)
{
    const band::Colour& c = band::kColours[static_cast<std::size_t>(j)];
    return platform::GetColor(static_cast<int>(std::lround(c.r * 255.0)),
                              static_cast<int>(std::lround(c.g * 255.0)),
                              static_cast<int>(std::lround(c.b * 255.0)));
}

} // namespace

void BandTimelineView::draw(const BandTimeline& timeline, int left, int top)
{
    // The first band's length is used for every row, so the others need at least as many steps.
    const int steps = static_cast<int>(timeline[0].size());
    int busiest = 1;
    for (const auto& counts : timeline)
        busiest = std::max(busiest, static_cast<int>(*std::max_element(counts.begin(), counts.end())));
    const int right = left + width(steps);
    const int bottom = top + height();
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_ALPHA, 170);
    platform::DrawBox(left, top, right, bottom, platform::GetColor(7, 8, 19), true);
    platform::SetDrawBlendMode(platform::DX_BLENDMODE_NOBLEND, 0);
    platform::DrawBox(left, top, right, bottom, platform::GetColor(199, 148, 71), false);
    for (int j = 0; j < band::kCount; ++j) {
        const unsigned int colour = colourOf(j);
        const int foot = bottom - kMargin - j * (kRowHeight + kRowGap);
        const int x0 = left + kMargin;
        // A faint floor along the row, so that a band that stays silent still shows where it would fire.
        platform::SetDrawBlendMode(platform::DX_BLENDMODE_ALPHA, 70);
        platform::DrawBox(x0, foot - 1, x0 + steps * kStepWidth, foot, colour, true);
        platform::SetDrawBlendMode(platform::DX_BLENDMODE_NOBLEND, 0);
        const auto& counts = timeline[static_cast<std::size_t>(j)];
        for (int step = 0; step < steps; ++step) {
            const int count = counts[static_cast<std::size_t>(step)];
            if (count == 0)
                continue;
            // Rounded up, so even the smallest count rises above the floor line: with busiest 10,
            // a count of 1 gives 1 + 28 / 10 = 3 pixels and 10 gives 1 + 199 / 10 = 20, the full
            // row.
            const int bar = 1 + (count * (kRowHeight - 1) + busiest - 1) / busiest;
            const int x = x0 + step * kStepWidth;
            platform::DrawBox(x, foot - std::min(bar, kRowHeight), x + kStepWidth - 1, foot, colour, true);
        }
    }
}
