#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/audio/internal/Resampler.h"

namespace platform
{

class AudioStream;

// The single background-music channel. A worker thread decodes the song a little ahead into a ring of
// samples; mixing takes them from there, so starting a song costs only opening the file, whatever its
// length. Everything but the worker is called by the mixer under its lock.
class MusicChannel
{
  public:
    MusicChannel();
    ~MusicChannel();
    MusicChannel(const MusicChannel&) = delete;
    MusicChannel& operator=(const MusicChannel&) = delete;

    void setDeviceRate(int rate, int rampFrames);
    // Starts the stream from its beginning; answers the previous stream for the caller to close.
    std::unique_ptr<AudioStream> start(std::unique_ptr<AudioStream> stream, bool loop);
    // Fades the song out into tail (tailFrames frames) and answers its stream for the caller to close.
    std::unique_ptr<AudioStream> stop(float* tail, int tailFrames);
    // True from start until the last sample of a song that does not loop has been mixed, or stop.
    bool playing() const { return active_; }
    // A level for this song and the next ones, reached by a ramp when a song is playing.
    void setGain(float gain);
    // Adds the song's next `frames` frames into out. Without waitForDecoder, samples the worker has not
    // decoded yet are skipped over in silence (the song simply resumes where it was).
    void render(float* out, int frames, bool waitForDecoder);

  private:
    void decodeLoop();
    void ensureWorker();
    // Moves ring samples into the staging window until it reaches frame `upTo` or the ring runs dry.
    void fillStaging(std::int64_t upTo, bool waitForDecoder);
    // Staging room for one mixer block of the song at the device's rate.
    void sizeStaging();

    // Decoder side, shared with the worker: the stream is replaced holding both locks, decoded holding
    // decodeMutex_, and the ring is guarded by ringMutex_ (lock order: decodeMutex_, then ringMutex_).
    std::mutex decodeMutex_;
    std::mutex ringMutex_;
    std::condition_variable ringChanged_;
    std::unique_ptr<AudioStream> stream_;
    bool loop_ = false;
    bool decoderDone_ = true;
    bool quit_ = false;
    std::vector<std::int16_t> ring_;
    std::size_t ringFrames_ = 0;
    std::size_t ringRead_ = 0;
    std::size_t ringCount_ = 0;
    std::thread worker_;

    // Mixer side: source frames [stagingBase_, stagingBase_ + stagingCount_) taken from the ring.
    std::vector<float> staging_;
    std::int64_t stagingBase_ = 0;
    std::size_t stagingCount_ = 0;
    bool active_ = false;
    int deviceRate_ = 48000;
    int rampFrames_ = 96;
    Resampler resampler_;
    SourceCursor cursor_;
    GainRamp gain_;
    float level_ = 1.0f;
};

} // namespace platform
