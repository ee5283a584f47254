#pragma once

#include "library/SongFacts.h"

// A song's band timeline as the select screen shows it: one row per band in its bullet colour, the
// highest band on top, and along each row one bar per step, as tall as the band fired then against the
// busiest step of any band, on a dark pane with a brass rim like the plates'.
class BandTimelineView
{
  public:
    static constexpr int kRowHeight = 20;
    static constexpr int kRowGap = 6;
    static constexpr int kStepWidth = 3;
    static constexpr int kMargin = 8;

    // Draws `timeline` (non-empty) with the pane's top-left corner at (left, top).
    static void draw(const BandTimeline& timeline, int left, int top);
    // The pane's size for a timeline of `steps` steps.
    static int width(int steps) { return steps * kStepWidth + 2 * kMargin; }
    static int height() { return band::kCount * kRowHeight + (band::kCount - 1) * kRowGap + 2 * kMargin; }
};
