#include "platform/audio/AudioBuffer.h"

#include <algorithm>

#include "platform/audio/AudioStream.h"
#include "platform/system/Files.h"

namespace platform {

std::shared_ptr<const AudioBuffer> decodeAudioFile(std::string_view path)
{
    auto stream = openAudioStream(ResolvePath(path));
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
