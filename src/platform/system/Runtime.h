#pragma once

#include <cstdint>
#include <string>
#include <vector>

// How the process runs: a real window with an audio device and a real clock, or headless
// (an offscreen 1280 x 960 target, no audio device, a virtual clock, scripted input).
namespace platform
{

struct RunOptions {
    // Headless: no window, no audio device; the clock and the mixer advance one frame per ScreenFlip.
    bool headless = false;
    // Window scale chosen on the command line; 0 means ask with the launcher dialog.
    double windowScale = 0.0;
    // Seed of the generator behind GetRand.
    std::uint32_t seed = 1;
    // Headless: the window "closes" (ProcessMessage fails) once this many frames were presented; 0 = never.
    int frameLimit = 0;
    // Headless: input script, one line per frame range with the keys held (see Input.h).
    std::string inputScript;
    // Frames to write as PNG files, numbered by the loop iteration that drew them (1 = first frame).
    std::vector<int> screenshotFrames;
    // Folder the PNG files are written to (as frame_NNNNNN.png).
    std::string screenshotDir = ".";
    // Headless: draw every frame. Otherwise a headless run draws only the frames somebody looks at (see
    // FrameWillBeShown in Frame.h).
    bool drawAll = false;
    // Headless: write everything the mixer produces over the run to this WAV file (16-bit stereo at the
    // mixer's rate), which appears when the run ends; empty = none.
    std::string audioOutputPath;
    // Windowed: a file of game controller mappings (SDL's gamecontrollerdb.txt format) read before the
    // pads are opened, when it exists; empty = none.
    std::string controllerMappings;
};

// Chooses the run mode; call before Init.
void Configure(const RunOptions& options);
const RunOptions& CurrentRunOptions();
bool IsHeadless();

// Frames presented so far (ScreenFlip calls); frame n is the picture drawn by the n-th loop iteration.
int PresentedFrameCount();

} // namespace platform
