#include "platform/audio/internal/SndfileDecoder.h"

#include "platform/system/SharedRead.h"

#include <sndfile.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <mutex>
#include <system_error>

namespace platform
{

namespace
{

// libsndfile keeps the reason an open failed in one global, so opening and reading that reason must not
// interleave between threads (soft sounds load on workers while the game thread auditions).
std::mutex& openMutex()
{
    static std::mutex mutex;
    return mutex;
}

constexpr float kCentre = 0.70710678f;
// Samples converted per call into libsndfile: a file's channel count must not size a buffer by itself.
constexpr std::size_t kScratchSamples = 1 << 16;

struct Weights {
    float left;
    float right;
};

Weights weightsOf(int position)
{
    switch (position) {
    case SF_CHANNEL_MAP_LEFT:
    case SF_CHANNEL_MAP_FRONT_LEFT:
    case SF_CHANNEL_MAP_REAR_LEFT:
    case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER:
    case SF_CHANNEL_MAP_SIDE_LEFT:
    case SF_CHANNEL_MAP_TOP_FRONT_LEFT:
    case SF_CHANNEL_MAP_TOP_REAR_LEFT:
        return {1.0f, 0.0f};
    case SF_CHANNEL_MAP_RIGHT:
    case SF_CHANNEL_MAP_FRONT_RIGHT:
    case SF_CHANNEL_MAP_REAR_RIGHT:
    case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER:
    case SF_CHANNEL_MAP_SIDE_RIGHT:
    case SF_CHANNEL_MAP_TOP_FRONT_RIGHT:
    case SF_CHANNEL_MAP_TOP_REAR_RIGHT:
        return {0.0f, 1.0f};
    case SF_CHANNEL_MAP_LFE:
        return {0.0f, 0.0f};
    default:
        return {kCentre, kCentre};
    }
}

// The speakers, as libsndfile names them, that the channels of a file without a channel map stand for.
constexpr int L = SF_CHANNEL_MAP_FRONT_LEFT, R = SF_CHANNEL_MAP_FRONT_RIGHT, C = SF_CHANNEL_MAP_FRONT_CENTER,
              LFE = SF_CHANNEL_MAP_LFE, BL = SF_CHANNEL_MAP_REAR_LEFT, BR = SF_CHANNEL_MAP_REAR_RIGHT,
              BC = SF_CHANNEL_MAP_REAR_CENTER, SL = SF_CHANNEL_MAP_SIDE_LEFT, SR = SF_CHANNEL_MAP_SIDE_RIGHT;
constexpr int kFewestOrdered = 3;
using ChannelOrders = std::array<std::vector<int>, 6>;

// The channel orders FLAC prescribes, which WAV files without a channel mask follow too, for 3 to 8
// channels.
const ChannelOrders kWaveOrders = {{{L, R, C},
                                    {L, R, BL, BR},
                                    {L, R, C, BL, BR},
                                    {L, R, C, LFE, BL, BR},
                                    {L, R, C, LFE, BC, SL, SR},
                                    {L, R, C, LFE, BL, BR, SL, SR}}};
// The channel orders Vorbis prescribes, which Opus follows, for 3 to 8 channels.
const ChannelOrders kVorbisOrders = {{{L, C, R},
                                      {L, R, BL, BR},
                                      {L, C, R, BL, BR},
                                      {L, C, R, BL, BR, LFE},
                                      {L, C, R, SL, SR, BC, LFE},
                                      {L, C, R, SL, SR, BL, BR, LFE}}};

// The order for this many channels; empty outside 3 to 8.
std::vector<int> channelOrder(const ChannelOrders& orders, int channels)
{
    const int index = channels - kFewestOrdered;
    return index >= 0 && index < static_cast<int>(orders.size()) ? orders[static_cast<std::size_t>(index)]
                                                                 : std::vector<int>{};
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

std::string openError(SNDFILE* file)
{
    std::string reason = sf_strerror(file);
    // libsndfile ends some messages with a full stop or a line break; a reason is a short phrase.
    while (!reason.empty() && (reason.back() == '.' || reason.back() == '\n' || reason.back() == ' '))
        reason.pop_back();
    return reason.empty() ? "libsndfile cannot read it" : reason;
}

} // namespace

std::unique_ptr<SndfileStream> SndfileStream::open(const std::string& systemPath, std::string* reason)
{
    const int descriptor = OpenSharedForReading(systemPath);
    if (descriptor == -1) {
        if (reason)
            *reason = std::generic_category().message(errno);
        return nullptr;
    }
    SF_INFO info{};
    SNDFILE* file = nullptr;
    {
        std::lock_guard lock(openMutex());
        // The descriptor stays this stream's to close, whatever the library makes of it.
        file = sf_open_fd(descriptor, SFM_READ, &info, SF_FALSE);
        if (!file) {
            if (reason)
                *reason = openError(nullptr);
            CloseSharedForReading(descriptor);
            return nullptr;
        }
    }
    if (info.channels < 1) {
        sf_close(file);
        CloseSharedForReading(descriptor);
        if (reason)
            *reason = "no audio channels";
        return nullptr;
    }
    const std::int64_t frames = info.frames >= 0 && info.frames < SF_COUNT_MAX ? info.frames : -1;
    auto stream = std::unique_ptr<SndfileStream>(
        new SndfileStream(file, descriptor, info.format, info.samplerate, info.channels, frames));
    stream->chooseDownmix();
    return stream;
}

SndfileStream::SndfileStream(sf_private_tag* file, int descriptor, int format, int sampleRate, int channels,
                             std::int64_t frames)
    : AudioStream(sampleRate, channels), file_(file), descriptor_(descriptor), format_(format),
      frames_(frames)
{
}

SndfileStream::~SndfileStream()
{
    sf_close(file_);
    CloseSharedForReading(descriptor_);
}

void SndfileStream::chooseDownmix()
{
    const int channels = fileChannels();
    if (channels <= 2)
        return;
    std::vector<int> positions(static_cast<std::size_t>(channels));
    if (sf_command(file_, SFC_GET_CHANNEL_MAP_INFO, positions.data(),
                   static_cast<int>(positions.size() * sizeof(int))) != SF_TRUE) {
        const bool ogg = (format_ & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG;
        positions = channelOrder(ogg ? kVorbisOrders : kWaveOrders, channels);
    }
    weights_.assign(static_cast<std::size_t>(channels) * 2, 0.0f);
    for (int c = 0; c < channels; ++c) {
        const Weights w = positions.empty() ? (c % 2 == 0 ? Weights{1.0f, 0.0f} : Weights{0.0f, 1.0f})
                                            : weightsOf(positions[static_cast<std::size_t>(c)]);
        weights_[static_cast<std::size_t>(c) * 2] = w.left;
        weights_[static_cast<std::size_t>(c) * 2 + 1] = w.right;
    }
    for (int side = 0; side < 2; ++side) {
        float total = 0.0f;
        for (int c = 0; c < channels; ++c)
            total += weights_[static_cast<std::size_t>(c) * 2 + static_cast<std::size_t>(side)];
        for (int c = 0; c < channels; ++c) {
            float& weight = weights_[static_cast<std::size_t>(c) * 2 + static_cast<std::size_t>(side)];
            // A side nothing feeds (every channel on the other side, say) hears all channels equally.
            weight = total > 0.0f ? weight / total : 1.0f / static_cast<float>(channels);
        }
    }
}

int SndfileStream::read(std::int16_t* out, int maxFrames)
{
    const int channels = fileChannels();
    int done = 0;
    while (done < maxFrames) {
        const int wanted = std::min(maxFrames - done,
                                    static_cast<int>(kScratchSamples / static_cast<std::size_t>(channels)));
        scratch_.resize(
            std::max(scratch_.size(), static_cast<std::size_t>(wanted) * static_cast<std::size_t>(channels)));
        const sf_count_t got = sf_readf_float(file_, scratch_.data(), wanted);
        if (got <= 0) {
            noteEnd();
            break;
        }
        framesRead_ += got;
        std::int16_t* to = out + static_cast<std::ptrdiff_t>(done) * 2;
        const float* from = scratch_.data();
        if (channels == 1) {
            for (sf_count_t f = 0; f < got; ++f)
                to[f * 2] = to[f * 2 + 1] = toSample(from[f]);
        } else if (channels == 2) {
            for (sf_count_t i = 0; i < got * 2; ++i)
                to[i] = toSample(from[i]);
        } else {
            for (sf_count_t f = 0; f < got; ++f) {
                const float* frame = from + f * channels;
                float left = 0.0f;
                float right = 0.0f;
                for (int c = 0; c < channels; ++c) {
                    left += frame[c] * weights_[static_cast<std::size_t>(c) * 2];
                    right += frame[c] * weights_[static_cast<std::size_t>(c) * 2 + 1];
                }
                to[f * 2] = toSample(left);
                to[f * 2 + 1] = toSample(right);
            }
        }
        done += static_cast<int>(got);
    }
    return done;
}

void SndfileStream::noteEnd()
{
    // libsndfile reads no further than the length it found and stops at the first error it meets (a FLAC
    // frame it loses sync in, cut off or garbled alike): an error is bad data, fewer frames without one a
    // cut.
    if (sf_error(file_) != SF_ERR_NO_ERROR)
        noteDamage(AudioDamage::badData);
    else if (frames_ >= 0 && framesRead_ < frames_)
        noteDamage(AudioDamage::cutShort);
}

bool SndfileStream::rewind()
{
    if (sf_seek(file_, 0, SEEK_SET) != 0)
        return false;
    framesRead_ = 0;
    return true;
}

std::int64_t SndfileStream::mostFramesPerByte() const
{
    // Uncompressed WAV holds at most a frame a byte, ADPCM a few; lossless and lossy codecs go far denser
    // on quiet music (FLAC's constant blocks, Opus at 6 kbit/s), and past this a long quiet file only grows
    // its buffer a few times as it decodes.
    switch (format_ & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_RF64:
    case SF_FORMAT_W64:
        return 4;
    default:
        return 16;
    }
}

std::string SndfileStream::formatName() const
{
    const int major = format_ & SF_FORMAT_TYPEMASK;
    const int minor = format_ & SF_FORMAT_SUBMASK;
    switch (major) {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_RF64:
    case SF_FORMAT_W64:
        return "WAV";
    case SF_FORMAT_FLAC:
        return "FLAC";
    case SF_FORMAT_OGG:
        return minor == SF_FORMAT_VORBIS ? "Ogg Vorbis"
               : minor == SF_FORMAT_OPUS ? "Opus"
               : minor == SF_FORMAT_FLAC ? "Ogg FLAC"
                                         : "Ogg";
    default: {
        SF_FORMAT_INFO named{};
        named.format = major;
        return sf_command(nullptr, SFC_GET_FORMAT_INFO, &named, sizeof named) == 0 && named.name ? named.name
                                                                                                 : "audio";
    }
    }
}

} // namespace platform
