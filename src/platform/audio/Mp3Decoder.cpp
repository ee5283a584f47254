#include "platform/audio/Mp3Decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <mutex>

#include "platform/system/Files.h"

namespace platform {

namespace {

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

std::unique_ptr<Mp3Stream> Mp3Stream::open(const std::string& resolvedPath)
{
    // Plain files only: opening a pipe blocks for good, and a device can stream without end.
    if (FileRead_size(resolvedPath) < 0)
        return nullptr;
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
    if (!restrictOutputFormat(handle) || mpg123_open(handle, resolvedPath.c_str()) != MPG123_OK ||
        mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK || channels != 2 ||
        encoding != MPG123_ENC_SIGNED_16 || rate <= 0) {
        mpg123_delete(handle);
        return nullptr;
    }
    return std::unique_ptr<Mp3Stream>(new Mp3Stream(handle, static_cast<int>(rate)));
}

Mp3Stream::Mp3Stream(mpg123_handle_struct* handle, int sampleRate) : handle_(handle), sampleRate_(sampleRate)
{
}

Mp3Stream::~Mp3Stream()
{
    mpg123_close(handle_);
    mpg123_delete(handle_);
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
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            break;
        if (done == 0 && result == MPG123_OK)
            break;
    }
    return static_cast<int>(filled / (2 * sizeof(std::int16_t)));
}

bool Mp3Stream::rewind()
{
    return mpg123_seek(handle_, 0, SEEK_SET) >= 0;
}

std::int64_t Mp3Stream::estimatedFrames() const
{
    const off_t length = mpg123_length(handle_);
    return length > 0 ? static_cast<std::int64_t>(length) : -1;
}

std::shared_ptr<AudioBuffer> decodeMp3File(const std::string& resolvedPath)
{
    auto stream = Mp3Stream::open(resolvedPath);
    if (!stream)
        return nullptr;
    auto buffer = std::make_shared<AudioBuffer>();
    buffer->sampleRate = stream->sampleRate();
    // Decoding straight into the buffer's tail: one copy out of the decoder, a few growths at most.
    const std::int64_t estimate = stream->estimatedFrames();
    constexpr int kPieceFrames = 1 << 16;
    std::size_t frames = 0;
    buffer->samples.reserve(static_cast<std::size_t>(estimate > 0 ? estimate + kPieceFrames : kPieceFrames) *
                            2);
    for (;;) {
        if (buffer->samples.size() < (frames + kPieceFrames) * 2)
            buffer->samples.resize(std::max(buffer->samples.capacity(), (frames + kPieceFrames) * 2));
        const int got = stream->read(buffer->samples.data() + frames * 2, kPieceFrames);
        frames += static_cast<std::size_t>(got);
        if (got < kPieceFrames)
            break;
    }
    buffer->samples.resize(frames * 2);
    // A wrong length estimate can leave much spare room; a good one leaves one piece, not worth a copy.
    if (buffer->samples.capacity() - buffer->samples.size() > buffer->samples.size() / 8)
        buffer->samples.shrink_to_fit();
    if (frames == 0)
        return nullptr;
    return buffer;
}

} // namespace platform
