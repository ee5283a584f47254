#include "platform/audio/internal/SndfileDecoder.h"

#include "platform/system/SharedRead.h"

#include <sndfile.h>

#include <algorithm>
#include <cerrno>
#include <iterator>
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

// Samples converted per call into libsndfile: a file's channel count must not size a buffer by itself.
constexpr std::size_t kScratchSamples = 1 << 16;

SpeakerWeights weightsOf(int position)
{
    switch (position) {
    case SF_CHANNEL_MAP_LEFT:
    case SF_CHANNEL_MAP_FRONT_LEFT:
    case SF_CHANNEL_MAP_REAR_LEFT:
    case SF_CHANNEL_MAP_FRONT_LEFT_OF_CENTER:
    case SF_CHANNEL_MAP_SIDE_LEFT:
    case SF_CHANNEL_MAP_TOP_FRONT_LEFT:
    case SF_CHANNEL_MAP_TOP_REAR_LEFT:
        return kLeftSpeaker;
    case SF_CHANNEL_MAP_RIGHT:
    case SF_CHANNEL_MAP_FRONT_RIGHT:
    case SF_CHANNEL_MAP_REAR_RIGHT:
    case SF_CHANNEL_MAP_FRONT_RIGHT_OF_CENTER:
    case SF_CHANNEL_MAP_SIDE_RIGHT:
    case SF_CHANNEL_MAP_TOP_FRONT_RIGHT:
    case SF_CHANNEL_MAP_TOP_REAR_RIGHT:
        return kRightSpeaker;
    case SF_CHANNEL_MAP_LFE:
        return kLowFrequencySpeaker;
    default:
        return kCentreSpeaker;
    }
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
    std::vector<SpeakerWeights> speakers;
    if (channels > 2) {
        std::vector<int> positions(static_cast<std::size_t>(channels));
        if (sf_command(file_, SFC_GET_CHANNEL_MAP_INFO, positions.data(),
                       static_cast<int>(positions.size() * sizeof(int))) == SF_TRUE) {
            std::transform(positions.begin(), positions.end(), std::back_inserter(speakers), weightsOf);
        } else {
            const bool ogg = (format_ & SF_FORMAT_TYPEMASK) == SF_FORMAT_OGG;
            speakers = ogg ? vorbisChannelOrder(channels) : waveChannelOrder(channels);
        }
    }
    mix_ = StereoMix(channels, speakers);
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
        mix_.convert(scratch_.data(), got, out + static_cast<std::ptrdiff_t>(done) * 2);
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
    // on quiet music (FLAC's constant blocks, Vorbis at its lowest rates), and past this a long quiet file
    // only grows its buffer a few times as it decodes.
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
        return minor == SF_FORMAT_VORBIS ? "Ogg Vorbis" : minor == SF_FORMAT_FLAC ? "Ogg FLAC" : "Ogg";
    default: {
        SF_FORMAT_INFO named{};
        named.format = major;
        return sf_command(nullptr, SFC_GET_FORMAT_INFO, &named, sizeof named) == 0 && named.name ? named.name
                                                                                                 : "audio";
    }
    }
}

} // namespace platform
