#include "platform/audio/internal/OpusDecoder.h"

#include "platform/system/SharedRead.h"

#include <opusfile.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace platform
{

namespace
{

// Samples decoded per call into libopusfile: a stream's channel count must not size a buffer by itself.
constexpr int kScratchSamples = 1 << 16;

// Why libopusfile refused to open a file, as a short phrase.
std::string openError(int error)
{
    switch (error) {
    case OP_EREAD:
        return "read error";
    case OP_EFAULT:
        return "out of memory";
    case OP_EIMPL:
        return "an Opus feature libopusfile does not support";
    case OP_ENOTFORMAT:
        return "no Opus stream found";
    case OP_EBADHEADER:
        return "bad Opus header";
    case OP_EVERSION:
        return "unknown Opus version";
    case OP_EBADLINK:
    case OP_EBADTIMESTAMP:
        return "bad Ogg page positions";
    default:
        return "libopusfile cannot read it";
    }
}

} // namespace

std::unique_ptr<OpusStream> OpusStream::open(const std::string& systemPath, std::string* reason)
{
    const int descriptor = OpenSharedForReading(systemPath);
    if (descriptor == -1) {
        if (reason)
            *reason = std::generic_category().message(errno);
        return nullptr;
    }
    // The library's own callbacks over a C stream on the shared descriptor: its 64-bit seeks are right on
    // every system, and closing the stream closes the descriptor.
    OpusFileCallbacks callbacks{};
    void* source = op_fdopen(&callbacks, descriptor, "rb");
    if (!source) {
        if (reason)
            *reason = std::generic_category().message(errno);
        CloseSharedForReading(descriptor);
        return nullptr;
    }
    int error = 0;
    OggOpusFile* file = op_open_callbacks(source, &callbacks, nullptr, 0, &error);
    if (!file) {
        callbacks.close(source);
        if (reason)
            *reason = openError(error);
        return nullptr;
    }
    const std::int64_t total = op_pcm_total(file, -1);
    return std::unique_ptr<OpusStream>(
        new OpusStream(file, op_channel_count(file, 0), total >= 0 ? total : -1));
}

OpusStream::OpusStream(OggOpusFile* file, int channels, std::int64_t frames)
    : AudioStream(48000, channels), file_(file), frames_(frames)
{
}

OpusStream::~OpusStream()
{
    op_free(file_);
}

const StereoMix& OpusStream::mixFor(int channels)
{
    if (mix_.channels() != channels)
        mix_ = StereoMix(channels, vorbisChannelOrder(channels));
    return mix_;
}

bool OpusStream::decodeMore()
{
    scratch_.resize(kScratchSamples);
    for (;;) {
        int link = 0;
        const int got = op_read_float(file_, scratch_.data(), kScratchSamples, &link);
        if (got == OP_HOLE) {
            // Pages missing or garbled between good ones: the samples go on after the gap.
            noteDamage(AudioDamage::badData);
            continue;
        }
        if (got < 0) {
            noteDamage(AudioDamage::badData);
            return false;
        }
        if (got == 0) {
            if (frames_ >= 0 && framesDecoded_ < frames_)
                noteDamage(AudioDamage::cutShort);
            return false;
        }
        framesDecoded_ += got;
        pending_.resize(static_cast<std::size_t>(got) * 2);
        pendingAt_ = 0;
        mixFor(op_channel_count(file_, link)).convert(scratch_.data(), got, pending_.data());
        return true;
    }
}

int OpusStream::read(std::int16_t* out, int maxFrames)
{
    int done = 0;
    while (done < maxFrames) {
        if (pendingAt_ == pending_.size() && !decodeMore())
            break;
        const std::size_t take =
            std::min((pending_.size() - pendingAt_) / 2, static_cast<std::size_t>(maxFrames - done));
        std::copy_n(pending_.begin() + static_cast<std::ptrdiff_t>(pendingAt_), take * 2,
                    out + static_cast<std::ptrdiff_t>(done) * 2);
        pendingAt_ += take * 2;
        done += static_cast<int>(take);
    }
    return done;
}

bool OpusStream::rewind()
{
    if (op_pcm_seek(file_, 0) != 0)
        return false;
    framesDecoded_ = 0;
    pending_.clear();
    pendingAt_ = 0;
    return true;
}

std::int64_t OpusStream::mostFramesPerByte() const
{
    // Opus at its lowest rate, 6 kbit/s, codes 64 frames a byte; past this a long quiet file only grows its
    // buffer a few times as it decodes.
    return 16;
}

} // namespace platform
