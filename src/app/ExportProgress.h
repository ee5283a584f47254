#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// How far a video export has come, on standard error: a line redrawn in place while a person watches it
// in a terminal (percent, frames a second, time left), otherwise one line at the end.
class ExportProgress
{
  public:
    // expectedFrames: what the export will most likely take, corrected with expectFrames when known.
    ExportProgress(std::string output, int expectedFrames, bool terminal);
    void expectFrames(int frames) { expected = frames; }
    // Frames written so far.
    void update(int frames);
    // The last line: the frames, the time taken and the file's size in bytes.
    void finish(int frames, std::uintmax_t bytes);
    // Ends a line left open by update (before another message).
    void interrupt();

  private:
    double secondsSinceStart() const;

    std::string file;
    int expected;
    bool live;
    bool lineOpen = false;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastShown = start;
};
