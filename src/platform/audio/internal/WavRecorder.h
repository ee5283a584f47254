#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/system/AtomicFile.h"

namespace platform
{

// The mix of a headless run, kept as a 16-bit stereo WAV file at the mixer's rate. The samples are
// streamed to a temporary file as they are mixed, and the file takes its name only when the run ends.
class WavRecorder
{
  public:
    // False (the reason on standard error) when the file cannot be made.
    bool start(const std::string& path, int rate, std::size_t framesPerAppend);
    bool recording() const { return file_.isOpen(); }
    // Adds interleaved stereo samples in -1..1; allocates nothing while a piece fits framesPerAppend.
    void append(std::span<const float> samples);
    // Completes the header and gives the file its name; false (the reason on standard error) on failure.
    bool finish();

  private:
    AtomicFile file_;
    std::vector<std::int16_t> converted_;
    std::uint64_t dataBytes_ = 0;
};

} // namespace platform
