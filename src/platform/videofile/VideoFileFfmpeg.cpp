#include "platform/videofile/VideoFile.h"

#include <array>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/videofile/internal/PictureEncoder.h"
#include "platform/videofile/internal/SoundEncoder.h"

namespace platform
{

namespace
{

// Frames drawn ahead of the encoder: enough to ride over a slow frame on either side, few enough to keep
// the memory small (5 MB a picture).
constexpr std::size_t kQueuedFrames = 4;

struct QueuedFrame {
    std::vector<std::uint32_t> picture;
    std::vector<std::int16_t> samples;
};

} // namespace

// The output and its two encoders, run by the encoding thread; the frames pass from the caller to the
// thread through the ready queue and come back through the free one.
struct VideoFile::Encoding {
    internal::MediaOutput output;
    internal::PictureEncoder pictures;
    internal::SoundEncoder sound;

    std::array<QueuedFrame, kQueuedFrames> frames;
    std::mutex lock;
    std::condition_variable changed;
    std::deque<std::size_t> free;
    std::deque<std::size_t> ready;
    // The frame nextPicture handed out, not queued yet.
    std::size_t filling = kQueuedFrames;
    bool closing = false;
    bool failed = false;
    std::thread thread;

    void run();
    bool encode(const QueuedFrame& frame);
    // Lets the thread finish what is queued and waits for it.
    void stop();
};

bool VideoFilesAvailable()
{
    return true;
}

void VideoFile::Encoding::run()
{
    std::unique_lock<std::mutex> held(lock);
    while (true) {
        changed.wait(held, [&] { return closing || !ready.empty(); });
        if (ready.empty())
            return;
        const std::size_t at = ready.front();
        ready.pop_front();
        const bool skip = failed;
        held.unlock();
        const bool encoded = skip || encode(frames[at]);
        held.lock();
        failed = failed || !encoded;
        free.push_back(at);
        changed.notify_all();
    }
}

bool VideoFile::Encoding::encode(const QueuedFrame& frame)
{
    return pictures.encode(output, frame.picture.data()) && sound.encode(output, frame.samples);
}

void VideoFile::Encoding::stop()
{
    {
        std::lock_guard<std::mutex> held(lock);
        closing = true;
    }
    changed.notify_all();
    if (thread.joinable())
        thread.join();
}

VideoFile::VideoFile() = default;

VideoFile::~VideoFile()
{
    abandon();
}

void VideoFile::abandon()
{
    if (encoding_)
        encoding_->stop();
    encoding_.reset();
}

bool VideoFile::open(const std::string& path, const VideoFormat& format, std::string* error)
{
    const auto codecs = internal::CodecsFor(path, format.quality);
    if (!codecs) {
        *error = "a video file's name ends in .webm, .mp4 or .mkv, unlike " + path;
        return false;
    }
    // The libraries' own notes (versions, statistics) are not for the player; their errors are.
    av_log_set_level(AV_LOG_ERROR);
    auto encoding = std::make_unique<Encoding>();
    if (!encoding->output.open(path, codecs->muxer, error) ||
        !encoding->pictures.open(encoding->output, *codecs, format, error) ||
        !encoding->sound.open(encoding->output, *codecs, error) || !encoding->output.start(error))
        return false;
    for (std::size_t i = 0; i < kQueuedFrames; ++i) {
        encoding->frames[i].picture.resize(static_cast<std::size_t>(kPictureWidth) * kPictureHeight);
        encoding->free.push_back(i);
    }
    encoding->thread = std::thread(&Encoding::run, encoding.get());
    encoding_ = std::move(encoding);
    return true;
}

std::vector<std::uint32_t>& VideoFile::nextPicture()
{
    Encoding& encoding = *encoding_;
    std::unique_lock<std::mutex> held(encoding.lock);
    if (encoding.filling == kQueuedFrames) {
        encoding.changed.wait(held, [&] { return !encoding.free.empty(); });
        encoding.filling = encoding.free.front();
        encoding.free.pop_front();
    }
    return encoding.frames[encoding.filling].picture;
}

bool VideoFile::addFrame(std::span<const std::int16_t> samples)
{
    nextPicture();
    Encoding& encoding = *encoding_;
    std::lock_guard<std::mutex> held(encoding.lock);
    QueuedFrame& frame = encoding.frames[encoding.filling];
    frame.samples.assign(samples.begin(), samples.end());
    encoding.ready.push_back(encoding.filling);
    encoding.filling = kQueuedFrames;
    encoding.changed.notify_all();
    return !encoding.failed;
}

bool VideoFile::finish(std::string* error)
{
    Encoding& encoding = *encoding_;
    encoding.stop();
    const bool flushed =
        !encoding.failed && encoding.pictures.flush(encoding.output) && encoding.sound.flush(encoding.output);
    const bool finished = flushed ? encoding.output.finish(error) : encoding.output.abandon(error);
    encoding_.reset();
    return finished;
}

} // namespace platform
