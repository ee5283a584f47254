#include "platform/audio/internal/Mp3Decoder.h"

#include "platform/system/SharedRead.h"

#include <mpg123.h>

#include <mutex>

namespace platform
{

namespace
{

void initialiseLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

// The library's synthesis for every x86-64 processor (SSE). Left to itself the library picks the fastest
// one the processor has, and its AVX synthesis rounds a few samples in every thousand differently, so a
// song, and a play driven by its spectrum, would not be the same on every machine. Elsewhere the
// library's own choice stands.
const char* pinnedDecoder()
{
#if defined(__x86_64__)
    return "x86-64";
#else
    return nullptr;
#endif
}

// Only 16-bit stereo at any of the library's rates, so the file keeps its rate and mono is duplicated.
bool restrictOutputFormat(mpg123_handle* handle)
{
    if (mpg123_format_none(handle) != MPG123_OK)
        return false;
    const long* rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    for (std::size_t i = 0; i < count; ++i)
        mpg123_format(handle, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
    return true;
}

} // namespace

std::unique_ptr<Mp3Stream> Mp3Stream::open(const std::string& systemPath)
{
    initialiseLibrary();
    int error = MPG123_OK;
    mpg123_handle* handle = mpg123_new(pinnedDecoder(), &error);
    // A build of the library without that synthesis still plays, with its own choice.
    if (!handle)
        handle = mpg123_new(nullptr, &error);
    if (!handle)
        return nullptr;
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    long rate = 0;
    int channels = 0;
    int encoding = 0;
    mpg123_frameinfo frame{};
    const int file = OpenSharedForReading(systemPath);
    if (file == -1 || !restrictOutputFormat(handle) || mpg123_open_fd(handle, file) != MPG123_OK ||
        mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK || channels != 2 ||
        encoding != MPG123_ENC_SIGNED_16 || rate <= 0 || mpg123_info(handle, &frame) != MPG123_OK) {
        mpg123_delete(handle);
        if (file != -1)
            CloseSharedForReading(file);
        return nullptr;
    }
    const int fileChannels = frame.mode == MPG123_M_MONO ? 1 : 2;
    return std::unique_ptr<Mp3Stream>(new Mp3Stream(handle, file, static_cast<int>(rate), fileChannels));
}

Mp3Stream::Mp3Stream(mpg123_handle_struct* handle, int file, int sampleRate, int fileChannels)
    : AudioStream(sampleRate, fileChannels), handle_(handle), file_(file), statedFrames_(frameCount())
{
}

Mp3Stream::~Mp3Stream()
{
    mpg123_close(handle_);
    mpg123_delete(handle_);
    // The library reads a descriptor it was given but leaves it open.
    CloseSharedForReading(file_);
}

int Mp3Stream::read(std::int16_t* out, int maxFrames)
{
    auto* bytes = reinterpret_cast<unsigned char*>(out);
    const std::size_t wanted = static_cast<std::size_t>(maxFrames) * 2 * sizeof(std::int16_t);
    std::size_t filled = 0;
    while (filled < wanted) {
        std::size_t done = 0;
        const int result = mpg123_read(handle_, bytes + filled, wanted - filled, &done);
        filled += done;
        // A format change mid-file cannot happen with the output format pinned; anything else ends it.
        if ((result != MPG123_OK && result != MPG123_NEW_FORMAT) || (done == 0 && result == MPG123_OK)) {
            const std::int64_t frames =
                framesRead_ + static_cast<std::int64_t>(filled / (2 * sizeof(std::int16_t)));
            // The library skips frames it cannot read and goes on, so an error ends the samples only when
            // it cannot; a tag's length not reached means the rest of the file is gone.
            if (statedFrames_ >= 0 && frames < statedFrames_)
                noteDamage(AudioDamage::cutShort);
            else if (result != MPG123_DONE && result != MPG123_OK)
                noteDamage(AudioDamage::badData);
            break;
        }
    }
    const int frames = static_cast<int>(filled / (2 * sizeof(std::int16_t)));
    framesRead_ += frames;
    return frames;
}

bool Mp3Stream::rewind()
{
    if (mpg123_seek(handle_, 0, SEEK_SET) < 0)
        return false;
    framesRead_ = 0;
    return true;
}

std::int64_t Mp3Stream::frameCount() const
{
    long delay = -1;
    double ignored = 0.0;
    // Only the info tag states the length; without it the library guesses from the size and bit rate.
    if (mpg123_getstate(handle_, MPG123_ENC_DELAY, &delay, &ignored) != MPG123_OK || delay < 0)
        return -1;
    return estimatedFrames();
}

std::int64_t Mp3Stream::estimatedFrames() const
{
    const off_t length = mpg123_length(handle_);
    return length > 0 ? static_cast<std::int64_t>(length) : -1;
}

std::int64_t Mp3Stream::mostFramesPerByte() const
{
    // MPEG-2 layer III at 8 kbit/s and 24 kHz: 24 000 frames from 1 000 bytes, the densest MPEG audio.
    return 24;
}

std::string Mp3Stream::formatName() const
{
    mpg123_frameinfo frame{};
    if (mpg123_info(handle_, &frame) == MPG123_OK && frame.layer >= 1 && frame.layer <= 2)
        return "MP" + std::to_string(frame.layer);
    return "MP3";
}

} // namespace platform
