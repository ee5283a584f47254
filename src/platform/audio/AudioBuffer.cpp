#include "platform/audio/AudioBuffer.h"

#include <algorithm>
#include <exception>

#include "platform/audio/AudioStream.h"
#include "platform/system/Files.h"

namespace platform
{

namespace
{

// The length to make room for: the stream's estimate, but never more than the file's size can hold, since
// a header may claim any length.
std::int64_t plausibleFrames(const AudioStream& stream, const std::string& resolvedPath)
{
    const std::int64_t estimate = stream.estimatedFrames();
    const std::int64_t bytes = FileRead_size(resolvedPath);
    if (estimate <= 0 || bytes <= 0)
        return 0;
    return std::min(estimate, bytes * stream.mostFramesPerByte());
}

std::shared_ptr<const AudioBuffer> decode(const std::string& resolvedPath, const std::stop_token& stop)
{
    auto stream = openAudioStream(resolvedPath);
    if (!stream)
        return nullptr;
    auto buffer = std::make_shared<AudioBuffer>();
    buffer->sampleRate = stream->sampleRate();
    // Decoding straight into the buffer's tail: one copy out of the decoder, a few growths at most. A
    // piece is about a millisecond of decoding.
    constexpr int kPieceFrames = 1 << 16;
    std::size_t frames = 0;
    buffer->samples.reserve(static_cast<std::size_t>(plausibleFrames(*stream, resolvedPath) + kPieceFrames) *
                            2);
    for (;;) {
        if (stop.stop_requested())
            return nullptr;
        if (buffer->samples.size() < (frames + kPieceFrames) * 2)
            buffer->samples.resize(std::max(buffer->samples.capacity(), (frames + kPieceFrames) * 2));
        const int got = stream->read(buffer->samples.data() + frames * 2, kPieceFrames);
        frames += static_cast<std::size_t>(got);
        if (got < kPieceFrames)
            break;
    }
    buffer->samples.resize(frames * 2);
    buffer->damage = stream->damage();
    // A wrong length estimate can leave much spare room; a good one leaves one piece, not worth a copy.
    if (buffer->samples.capacity() - buffer->samples.size() > buffer->samples.size() / 8)
        buffer->samples.shrink_to_fit();
    if (frames == 0)
        return nullptr;
    return buffer;
}

} // namespace

std::shared_ptr<const AudioBuffer> decodeAudioFile(std::string_view path, const std::stop_token& stop)
{
    // Whatever one file does to its decode (needing more memory than there is, say) is that file's alone.
    try {
        return decode(ResolvePath(path), stop);
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace platform
