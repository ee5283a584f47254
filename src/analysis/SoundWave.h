#pragma once

#include <array>
#include <cstdint>

#include "object/Task.h"

// The per-frame spectrum analysis of the playing song: for every spectrum bin, how many analysed frames
// in a row it has been rising, and the length of the rise run last captured for the shot driver, which
// reads these arrays and asks for fresh captures through restartRequest.
class SoundWave : public Task
{
  public:
    static constexpr int kBinCount = 16384;

    // The analysis of the song whose sound plays on soundHandle and whose samples are in softSoundHandle;
    // without a song (-1) every spectrum reads as silence.
    explicit SoundWave(int soundHandle = -1, int softSoundHandle = -1);

    // One analysis step at the song's current play position.
    bool update() override;
    // One analysis step: the spectrum at this play position (in samples), then the rise and capture passes.
    void analyseAt(long long position);
    // The rise pass and then the capture pass over the spectrum already in `spectrum`.
    void analyseSpectrum();

    std::array<std::int32_t, kBinCount> riseCount;
    std::array<float, kBinCount> spectrum;
    std::array<float, kBinCount> previous;
    std::array<std::int32_t, kBinCount> peakRise;
    std::array<std::uint8_t, kBinCount> tracking;
    std::array<std::uint8_t, kBinCount> restartRequest;

  private:
    int soundHandle_;
    int softSoundHandle_;
};
