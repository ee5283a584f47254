/*
 * Plays one song at a time: a worker thread decodes it into a ring of 16-bit stereo frames, and
 * render() resamples it from there and adds it to the mix. Frames pass from the ring into a float
 * staging buffer, where the interpolation reads them around the cursor. decodeMutex_ covers the
 * worker's use of the stream, ringMutex_ the ring and its counters; where both are needed,
 * decodeMutex_ comes first. Cursor, staging, gain and active_ have no lock because the worker
 * never touches them, so calls to the public methods must not overlap.
 */
#include "platform/audio/internal/MusicChannel.h"

#include <algorithm>

#include "platform/audio/AudioStream.h"

namespace platform
{

namespace
{

// About 0.7 s of a 44.1 kHz song ahead of the mix, and as much time of a song at a higher rate.
constexpr std::size_t kRingFrames = 1 << 15;
constexpr int kRingRate = 48000;
constexpr int kPieceFrames = 4096;
// The mixer renders at most this many device frames at a time.
constexpr std::int64_t kLongestRender = 1024;
// Enough source frames for one mixer block at any rate an MP3 can have; songs at higher rates get more.
constexpr std::size_t kStagingFrames = 8192;
constexpr float kSampleScale = 1.0f / 32768.0f;

} // namespace

MusicChannel::MusicChannel() : ring_(kRingFrames * 2), ringFrames_(kRingFrames), staging_(kStagingFrames * 2)
{
    gain_.configure(rampFrames_);
}

MusicChannel::~MusicChannel()
{
    {
        std::lock_guard lock(ringMutex_);
        // Set under the mutex, or the worker could test its condition just before the change and
        // then sleep through the notification.
        quit_ = true;
    }
    ringChanged_.notify_all();
    if (worker_.joinable())
        worker_.join();
}

void MusicChannel::setDeviceRate(int rate, int rampFrames)
{
    deviceRate_ = rate;
    rampFrames_ = rampFrames;
    gain_.configure(rampFrames);
    // The cursor counts source frames, so a playing song keeps its place when only the resampling
    // step changes.
    if (stream_) {
        resampler_ = Resampler(stream_->sampleRate(), rate);
        sizeStaging();
    }
}

void MusicChannel::sizeStaging()
{
    // The resampler reads up to three frames past the span, and one before it is kept.
    const std::int64_t needed = kLongestRender * stream_->sampleRate() / deviceRate_ + 8;
    // A 192 kHz song on a 16 kHz device needs 1024 * 12 + 8 = 12296 frames, more than the usual
    // 8192.
    staging_.resize(std::max(kStagingFrames, static_cast<std::size_t>(needed)) * 2);
}

void MusicChannel::ensureWorker()
{
    if (!worker_.joinable())
        worker_ = std::thread([this] { decodeLoop(); });
}

std::unique_ptr<AudioStream> MusicChannel::start(std::unique_ptr<AudioStream> stream, bool loop)
{
    ensureWorker();
    resampler_ = Resampler(stream->sampleRate(), deviceRate_);
    // Rounded up to whole multiples: 44.1 and 48 kHz give one kRingFrames, 96 kHz gives two.
    const std::size_t ringFrames =
        kRingFrames * static_cast<std::size_t>((stream->sampleRate() + kRingRate - 1) / kRingRate);
    std::unique_ptr<AudioStream> previous;
    {
        // Waits for a read in progress to finish, so the old stream is no longer in use when the
        // caller gets it back.
        std::lock_guard decode(decodeMutex_);
        std::lock_guard ring(ringMutex_);
        previous = std::move(stream_);
        stream_ = std::move(stream);
        ringFrames_ = ringFrames;
        ring_.resize(ringFrames * 2);
        loop_ = loop;
        decoderDone_ = false;
        ringRead_ = 0;
        ringCount_ = 0;
    }
    ringChanged_.notify_all();
    sizeStaging();
    cursor_ = SourceCursor{};
    stagingBase_ = 0;
    stagingCount_ = 0;
    // Starting from zero lets the song ramp up to level_ instead of jumping in.
    gain_.jumpTo(0.0f);
    gain_.setTarget(level_);
    active_ = true;
    return previous;
}

void MusicChannel::setGain(float gain)
{
    level_ = gain;
    if (active_)
        gain_.setTarget(gain);
}

// Adds the fade-out to tail and hands the stream back. The fade uses only frames already decoded,
// so it can come out shorter than tailFrames, and an inactive channel leaves tail untouched.
std::unique_ptr<AudioStream> MusicChannel::stop(float* tail, int tailFrames)
{
    if (active_) {
        gain_.setTarget(0.0f);
        render(tail, tailFrames, false);
        active_ = false;
    }
    std::lock_guard decode(decodeMutex_);
    std::lock_guard ring(ringMutex_);
    decoderDone_ = true;
    ringCount_ = 0;
    return std::move(stream_);
}

void MusicChannel::decodeLoop()
{
    std::vector<std::int16_t> piece(kPieceFrames * 2);
    for (;;) {
        {
            std::unique_lock ring(ringMutex_);
            ringChanged_.wait(ring, [this] {
                // Waiting for room for a whole piece means the copy below cannot overrun the ring:
                // meanwhile the mixing side only removes frames or empties it.
                return quit_ || (stream_ && !decoderDone_ && ringFrames_ - ringCount_ >= kPieceFrames);
            });
            if (quit_)
                return;
        }
        std::lock_guard decode(decodeMutex_);
        // start() or stop() may have run between the two locks. Both write these fields holding
        // both mutexes, so decodeMutex_ alone is enough to read them.
        if (!stream_ || decoderDone_)
            continue;
        // Decoding runs without ringMutex_, so render() can go on draining the ring meanwhile.
        int got = stream_->read(piece.data(), kPieceFrames);
        // A looping song goes on from its first sample; one that yields nothing even then is over.
        if (got == 0 && loop_ && stream_->rewind())
            got = stream_->read(piece.data(), kPieceFrames);
        {
            std::lock_guard ring(ringMutex_);
            for (int f = 0; f < got; ++f) {
                // With 32768 slots, a read position of 30000 and 5000 frames held, the next frame
                // goes to 35000 - 32768 = 2232.
                const std::size_t slot = (ringRead_ + ringCount_) % ringFrames_;
                ring_[slot * 2] = piece[f * 2];
                ring_[slot * 2 + 1] = piece[f * 2 + 1];
                ++ringCount_;
            }
            if (got == 0)
                decoderDone_ = true;
        }
        ringChanged_.notify_all();
    }
}

void MusicChannel::fillStaging(std::int64_t upTo, bool waitForDecoder)
{
    // Keep one frame before the cursor: the interpolation reads it.
    const std::int64_t keepFrom = std::max<std::int64_t>(stagingBase_, cursor_.frame - 1);
    // With the base at 1000 and the cursor at 1500, frames 1000 to 1498 go, 499 in all, or fewer
    // if fewer are staged.
    const std::size_t drop = static_cast<std::size_t>(
        std::min<std::int64_t>(keepFrom - stagingBase_, static_cast<std::int64_t>(stagingCount_)));
    std::copy(staging_.begin() + static_cast<std::ptrdiff_t>(drop * 2),
              staging_.begin() + static_cast<std::ptrdiff_t>(stagingCount_ * 2), staging_.begin());
    stagingBase_ += static_cast<std::int64_t>(drop);
    stagingCount_ -= drop;

    const std::size_t wanted = static_cast<std::size_t>(
        std::clamp<std::int64_t>(upTo - stagingBase_, 0, static_cast<std::int64_t>(staging_.size() / 2)));
    std::unique_lock ring(ringMutex_);
    while (stagingCount_ < wanted) {
        const std::size_t take = std::min(ringCount_, wanted - stagingCount_);
        for (std::size_t f = 0; f < take; ++f) {
            const std::size_t slot = (ringRead_ + f) % ringFrames_;
            staging_[(stagingCount_ + f) * 2] = ring_[slot * 2] * kSampleScale;
            staging_[(stagingCount_ + f) * 2 + 1] = ring_[slot * 2 + 1] * kSampleScale;
        }
        stagingCount_ += take;
        ringRead_ = (ringRead_ + take) % ringFrames_;
        ringCount_ -= take;
        if (take > 0)
            ringChanged_.notify_all();
        if (stagingCount_ >= wanted || decoderDone_ || !waitForDecoder)
            break;
        // Waiting releases ringMutex_, which the worker needs to append its piece.
        ringChanged_.wait(ring, [this] { return ringCount_ > 0 || decoderDone_ || quit_; });
        if (quit_)
            break;
    }
}

void MusicChannel::render(float* out, int frames, bool waitForDecoder)
{
    if (!active_)
        return;
    fillStaging(resampler_.lastFrameNeeded(cursor_, frames), waitForDecoder);
    bool decoderDone = false;
    {
        std::lock_guard ring(ringMutex_);
        // The song is over only once the ring is drained too; what is staged by then still plays
        // out below.
        decoderDone = decoderDone_ && ringCount_ == 0;
    }
    const std::int64_t stagedEnd = stagingBase_ + static_cast<std::int64_t>(stagingCount_);
    for (int f = 0; f < frames; ++f) {
        if (decoderDone && cursor_.frame >= stagedEnd) {
            active_ = false;
            return;
        }
        // Samples not decoded yet: wait in silence rather than play zeros in their place.
        if (!decoderDone && cursor_.frame + 2 >= stagedEnd)
            return;
        float l[4];
        float r[4];
        for (int k = 0; k < 4; ++k) {
            const std::int64_t index = cursor_.frame - 1 + k;
            // Frames before the song's first and after its last count as silence, so both ends
            // interpolate against zeros.
            const bool inside = index >= stagingBase_ && index < stagedEnd;
            const std::size_t at = inside ? static_cast<std::size_t>(index - stagingBase_) * 2 : 0;
            l[k] = inside ? staging_[at] : 0.0f;
            r[k] = inside ? staging_[at + 1] : 0.0f;
        }
        const float t = resampler_.fraction(cursor_);
        const float gain = gain_.next();
        out[f * 2] += gain * cubicInterpolate(l[0], l[1], l[2], l[3], t);
        out[f * 2 + 1] += gain * cubicInterpolate(r[0], r[1], r[2], r[3], t);
        resampler_.advance(cursor_);
    }
}

} // namespace platform
