#pragma once

#include <cstdint>
#include <vector>

// How the decoders that read floats (libsndfile's, libopusfile's) turn a file's channels into 16-bit stereo.
namespace platform
{

// What one file channel gives the left and the right output before the mix is balanced.
struct SpeakerWeights {
    float left;
    float right;
};

constexpr float kCentreWeight = 0.70710678f;
constexpr SpeakerWeights kLeftSpeaker{1.0f, 0.0f};
constexpr SpeakerWeights kRightSpeaker{0.0f, 1.0f};
constexpr SpeakerWeights kCentreSpeaker{kCentreWeight, kCentreWeight};
constexpr SpeakerWeights kLowFrequencySpeaker{0.0f, 0.0f};

// The speakers of a file without a channel map in the order FLAC prescribes (which WAV files without a
// channel mask follow too), or Vorbis does (which Opus follows), for 3 to 8 channels; empty outside.
std::vector<SpeakerWeights> waveChannelOrder(int channels);
std::vector<SpeakerWeights> vorbisChannelOrder(int channels);

// A mix down to stereo by where each channel sits: left-side channels feed the left output, right-side ones
// the right, centre channels both at -3 dB, and the low-frequency channel neither. Each output is the
// weighted average of its inputs (weights summing to one), so a sound on every channel keeps its level and
// the mix never clips.
class StereoMix
{
  public:
    StereoMix() = default;
    // speakers: one per channel, or empty when their places are unknown: even channels then go left and odd
    // ones right.
    StereoMix(int channels, const std::vector<SpeakerWeights>& speakers);

    int channels() const { return channels_; }
    // Turns `frames` frames of channels() floats (full scale at 1.0) into 16-bit stereo: one channel is
    // duplicated, two are kept, more mixed down.
    void convert(const float* from, std::int64_t frames, std::int16_t* to) const;

  private:
    int channels_ = 0;
    // Left and right weight of each channel, interleaved; used past two channels.
    std::vector<float> weights_;
};

} // namespace platform
