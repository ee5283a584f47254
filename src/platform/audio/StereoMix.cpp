#include "platform/audio/internal/StereoMix.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace platform
{

namespace
{

constexpr SpeakerWeights L = kLeftSpeaker, R = kRightSpeaker, C = kCentreSpeaker, LFE = kLowFrequencySpeaker;
constexpr int kFewestOrdered = 3;
using ChannelOrders = std::array<std::vector<SpeakerWeights>, 6>;

// Front, rear and side speakers alike feed their side: L R C LFE BL BR / BC SL SR for FLAC and WAV.
const ChannelOrders kWaveOrders = {{{L, R, C},
                                    {L, R, L, R},
                                    {L, R, C, L, R},
                                    {L, R, C, LFE, L, R},
                                    {L, R, C, LFE, C, L, R},
                                    {L, R, C, LFE, L, R, L, R}}};
// L C R BL BR / SL SR BC, LFE last, for Vorbis and Opus.
const ChannelOrders kVorbisOrders = {{{L, C, R},
                                      {L, R, L, R},
                                      {L, C, R, L, R},
                                      {L, C, R, L, R, LFE},
                                      {L, C, R, L, R, C, LFE},
                                      {L, C, R, L, R, L, R, LFE}}};

std::vector<SpeakerWeights> channelOrder(const ChannelOrders& orders, int channels)
{
    const int index = channels - kFewestOrdered;
    return index >= 0 && index < static_cast<int>(orders.size()) ? orders[static_cast<std::size_t>(index)]
                                                                 : std::vector<SpeakerWeights>{};
}

// Full scale is 1.0; the nearest 16-bit value (halves away from zero), clipped; NaN reads as silence. In
// double, where adding the half is exact for every float, and without a library call: this runs for every
// sample of every song.
std::int16_t toSample(float value)
{
    const double scaled = static_cast<double>(value) * 32768.0;
    if (!(scaled == scaled))
        return 0;
    const double clipped = std::clamp(scaled, -32768.0, 32767.0);
    return static_cast<std::int16_t>(clipped + (clipped < 0.0 ? -0.5 : 0.5));
}

} // namespace

std::vector<SpeakerWeights> waveChannelOrder(int channels)
{
    return channelOrder(kWaveOrders, channels);
}

std::vector<SpeakerWeights> vorbisChannelOrder(int channels)
{
    return channelOrder(kVorbisOrders, channels);
}

StereoMix::StereoMix(int channels, const std::vector<SpeakerWeights>& speakers) : channels_(channels)
{
    if (channels <= 2)
        return;
    const auto count = static_cast<std::size_t>(channels);
    weights_.assign(count * 2, 0.0f);
    for (std::size_t c = 0; c < count; ++c) {
        const SpeakerWeights w = speakers.empty() ? (c % 2 == 0 ? kLeftSpeaker : kRightSpeaker) : speakers[c];
        weights_[c * 2] = w.left;
        weights_[c * 2 + 1] = w.right;
    }
    for (std::size_t side = 0; side < 2; ++side) {
        float total = 0.0f;
        for (std::size_t c = 0; c < count; ++c)
            total += weights_[c * 2 + side];
        for (std::size_t c = 0; c < count; ++c) {
            float& weight = weights_[c * 2 + side];
            // A side nothing feeds (every channel on the other side, say) hears all channels equally.
            weight = total > 0.0f ? weight / total : 1.0f / static_cast<float>(channels);
        }
    }
}

void StereoMix::convert(const float* from, std::int64_t frames, std::int16_t* to) const
{
    if (channels_ == 1) {
        for (std::int64_t f = 0; f < frames; ++f)
            to[f * 2] = to[f * 2 + 1] = toSample(from[f]);
    } else if (channels_ == 2) {
        for (std::int64_t i = 0; i < frames * 2; ++i)
            to[i] = toSample(from[i]);
    } else {
        for (std::int64_t f = 0; f < frames; ++f) {
            const float* frame = from + f * channels_;
            float left = 0.0f;
            float right = 0.0f;
            for (int c = 0; c < channels_; ++c) {
                left += frame[c] * weights_[static_cast<std::size_t>(c) * 2];
                right += frame[c] * weights_[static_cast<std::size_t>(c) * 2 + 1];
            }
            to[f * 2] = toSample(left);
            to[f * 2 + 1] = toSample(right);
        }
    }
}

} // namespace platform
