#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/AudioBuffer.h"

// How busy a song's firing spectrum bands are over its length, read the way the play reads the song: the
// game's 16384-entry spectrum at every play frame position (one frame is 1/60 s of the song: 735 samples
// at 44.1 kHz) and SoundWave's rise count (the frames in a row a bin's value has grown, from the silence
// before the song). What fires the bands in a play is a bin's rise reaching a threshold of several frames,
// so a bin counts here while its rise is kRiseRun frames long or longer. Only the bins of the five bands
// that fire bullets count.
class BandActivity
{
  public:
    // Steps in a strip, from the song's start to its end.
    static constexpr int kSteps = 128;
    // The bins the bands hold (the top four of the spectrum belong to none).
    static constexpr int kBandBins = 5 * 3276;
    // A tenth of a second. A bin's single rises come and go with any sound, busy or not (counted, they
    // give a flat strip near one half); runs this long follow notes, swells and changes of texture entering
    // the spectrum's 0.37 s window, and show where a song picks up or calms down. (Consecutive windows share
    // most of their samples, so a steady noise's bins wander in long runs too: white noise keeps some 180
    // bins busy, a brass arrangement about 110 on average, silence none.)
    static constexpr int kRiseRun = 6;
    // The average count of busy bins that a strip step shows as 255 (larger counts show as 255 too).
    static constexpr int kBusyBinsAtFull = 320;

    // Reads `song`, which must outlive this object.
    explicit BandActivity(const platform::AudioBuffer& song);

    // Analyses the next play frame (frames go in order from 0, as a play analyses them) and answers the
    // bins of the firing bands whose rise count is kRiseRun or more after it: SoundWave's riseCount over
    // those bins after the same frames. 0 past lastFrame().
    int analyseNextFrame();
    // The play frame analyseNextFrame analyses next.
    std::int64_t nextFrame() const { return nextFrame_; }
    // The last play frame whose full spectrum window fits in the song, or -1 when none does. The play
    // shrinks its window over the song's last 0.37 s (at 44.1 kHz); the strip does not look at them.
    std::int64_t lastFrame() const;

    // The strip: kSteps values, each the average count of busy bins over that stretch of the song, scaled
    // so that kBusyBinsAtFull shows as 255; silence is 0. Every play frame is analysed (from frame 0 again,
    // whatever was analysed before). Empty when the song is shorter than one spectrum window (16384
    // frames).
    std::vector<std::uint8_t> strip();

  private:
    // Sample position of play frame `frame` (the play's song position, rounded down).
    std::int64_t positionOf(std::int64_t frame) const;

    const platform::AudioBuffer& song_;
    // Per band amplitude: its value at the frame before nextFrame_ (zero before the song), and the frames
    // in a row it has grown.
    std::vector<float> previous_;
    std::vector<std::int32_t> riseCount_;
    std::int64_t nextFrame_ = 0;
};
