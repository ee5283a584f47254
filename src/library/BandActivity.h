#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/AudioBuffer.h"

// How busy a song's firing spectrum bands are over its length, read the way the play reads the song: the
// game's 16384-entry spectrum at every play frame position (one frame is 1/60 s of the song: 735 samples
// at 44.1 kHz), a bin "rising" when its value grows from one play frame to the next as in SoundWave's
// rise pass (the first frame rising from silence, as a play's first analysed frame does). Only the bins
// of the five bands that fire bullets count.
class BandActivity
{
  public:
    // Steps in a strip, from the song's start to its end.
    static constexpr int kSteps = 128;
    // The bins the bands hold (the top four of the spectrum belong to none).
    static constexpr int kBandBins = 5 * 3276;

    // Reads `song`, which must outlive this object.
    explicit BandActivity(const platform::AudioBuffer& song);

    // The bins of the firing bands that rise at play frame `frame`: what the play's rise pass counts as
    // rising in those bins after analysing frame - 1 and then `frame`. 0 past lastFrame().
    int risingBins(std::int64_t frame);
    // The last play frame whose full spectrum window fits in the song, or -1 when none does. The play
    // shrinks its window over the song's last 0.37 s (at 44.1 kHz); the strip does not look at them.
    std::int64_t lastFrame() const;

    // The strip: kSteps values, each the share of band bins rising per frame over that stretch of the song
    // (255 for all of them; steady noise rises in about half, so about 128; silence 0). Every play frame
    // is analysed. Empty when the song is shorter than one spectrum window (16384 frames).
    std::vector<std::uint8_t> strip();

  private:
    // Sample position of play frame `frame` (the play's song position, rounded down).
    std::int64_t positionOf(std::int64_t frame) const;

    const platform::AudioBuffer& song_;
    // The band amplitudes of play frame earlierFrame_ (zero for frame -1: the silence before the song).
    std::vector<float> earlier_;
    std::int64_t earlierFrame_ = -1;
};
