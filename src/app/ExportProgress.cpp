/*
 * Reports a video export's progress on standard error: update redraws one line in place, and
 * finish ends that line and prints the totals. The two share lineOpen, so another message needs
 * interrupt first to start on a fresh line.
 */
#include "app/ExportProgress.h"

#include <algorithm>
#include <cstdio>

#include "platform/videofile/VideoFile.h"

namespace
{

// A redraw every quarter of a second is enough to read and costs nothing.
constexpr auto kRedrawEvery = std::chrono::milliseconds(250);

} // namespace

ExportProgress::ExportProgress(std::string output, int expectedFrames, bool terminal)
    : file(std::move(output)), expected(std::max(1, expectedFrames)), live(terminal)
{
}

double ExportProgress::secondsSinceStart() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void ExportProgress::update(int frames)
{
    const auto now = std::chrono::steady_clock::now();
    // lastShown begins equal to start, so the first line appears no sooner than 250 ms after
    // construction.
    if (!live || now - lastShown < kRedrawEvery)
        return;
    lastShown = now;
    const double seconds = secondsSinceStart();
    const double rate = seconds > 0.0 ? frames / seconds : 0.0;
    const int left = std::max(0, expected - frames);
    // expectFrames stores its number unclamped, so the divisor is held to at least 1 here. The cap
    // covers a low estimate: 660 frames of an expected 600 would give 110, shown as 99.
    const int percent = std::min(99, frames * 100 / std::max(1, expected));
    std::fprintf(stderr, "\rferionda: exporting %s: %3d %%, %5.1f frames a second, %4.0f s left ",
                 file.c_str(), percent, rate, rate > 0.0 ? left / rate : 0.0);
    std::fflush(stderr);
    lineOpen = true;
}

void ExportProgress::interrupt()
{
    if (lineOpen)
        std::fputc('\n', stderr);
    lineOpen = false;
}

void ExportProgress::finish(int frames, std::uintmax_t bytes)
{
    interrupt();
    const double seconds = secondsSinceStart();
    std::fprintf(
        stderr,
        "ferionda: exported %s: %d frames (%.1f s of play) in %.1f s, %.1f frames a second, %.1f MB\n",
        file.c_str(), frames, static_cast<double>(frames) / platform::VideoFile::kFrameRate, seconds,
        seconds > 0.0 ? frames / seconds : 0.0, static_cast<double>(bytes) / 1e6);
}
