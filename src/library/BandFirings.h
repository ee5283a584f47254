#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <stop_token>

#include "analysis/Band.h"
#include "library/SongFacts.h"
#include "platform/audio/AudioBuffer.h"

class SoundWave;

// How often each of the five bands fires over a song, read the way a play fires them: the game's spectrum
// at every play frame's song position (one frame is 1/60 s: 735 samples at 44.1 kHz), SoundWave's rise
// tracking, and the shot driver's trigger and threshold rules, as in a play whose boss attacks from the
// song's first frame, is never hit and whose pattern fires on every trigger (as the aimed volleys do).
class BandFirings
{
  public:
    // Steps of a timeline, from the song's start to its end.
    static constexpr int kSteps = 128;

    // Reads `song`, which must outlive this object.
    explicit BandFirings(const platform::AudioBuffer& song);
    ~BandFirings();

    // Analyses the next play frame (from frame 0 on, as a play analyses them) and answers which bands fire
    // on it. Past the song's end the analysis reads silence, as the play's does.
    std::array<bool, band::kCount> analyseNextFrame();
    // The play frames `song` lasts (a last partial frame counts).
    static std::int64_t frameCount(const platform::AudioBuffer& song);

    // The timeline of `song`: per band, kSteps counts of the play frames in which it fired, step s
    // holding frames firstFrameOf(s) up to firstFrameOf(s + 1). All empty for a song without samples.
    // Cut short within a frame's analysis once `stop` is requested, and then of no use.
    static BandTimeline of(const platform::AudioBuffer& song, const std::stop_token& stop = {});
    // The first play frame of step `step` of a timeline over `frames` play frames.
    static std::int64_t firstFrameOf(int step, std::int64_t frames);

  private:
    const platform::AudioBuffer& song_;
    // The play's analysis state and the shot's, as a play keeps them.
    std::unique_ptr<SoundWave> wave_;
    std::array<int, band::kCount> threshold_;
    std::array<int, band::kCount> hitCount_;
    int count_ = 0;
    std::int64_t nextFrame_ = 0;

    // One danmaku step on the analysis so far: which bands trigger, then the thresholds adapt to them.
    std::array<bool, band::kCount> shotStep();
};
