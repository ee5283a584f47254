#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioStream.h"
#include "platform/audio/internal/StereoMix.h"

struct OggOpusFile;

namespace platform
{

// An Ogg Opus file opened with libopusfile, always at Opus's own 48 kHz: each stream's pre-skip dropped
// (also when it starts at a granule position above zero, as a file cut from a live stream does), its end
// trimmed to the last page's granule position, and streams joined end to end (a chained file) read one
// after another. Read as floats and turned into 16-bit stereo as StereoMix does, more than two channels by
// the order Vorbis prescribes, which Opus follows; each stream of a chain by its own channels.
class OpusStream final : public AudioStream
{
  public:
    // systemPath: as platform::SystemPath gives it. Null when libopusfile cannot read the file, with its
    // reason in *reason when that is given.
    static std::unique_ptr<OpusStream> open(const std::string& systemPath, std::string* reason);
    ~OpusStream() override;
    OpusStream(const OpusStream&) = delete;
    OpusStream& operator=(const OpusStream&) = delete;

    int read(std::int16_t* out, int maxFrames) override;
    bool rewind() override;
    // Every stream of the chain, as their pages' granule positions give them.
    std::int64_t frameCount() const override { return frames_; }
    std::int64_t mostFramesPerByte() const override;
    std::string formatName() const override { return "Opus"; }

  private:
    OpusStream(OggOpusFile* file, int channels, std::int64_t frames);
    // Decodes the next packets into pending_; false at the end of the samples or at an error.
    bool decodeMore();
    // The mix for a stream of this many channels.
    const StereoMix& mixFor(int channels);

    OggOpusFile* file_;
    std::int64_t frames_;
    // Frames decoded since the start (or the last rewind).
    std::int64_t framesDecoded_ = 0;
    StereoMix mix_;
    std::vector<float> scratch_;
    // Stereo samples decoded but not yet read, from pendingAt_ on.
    std::vector<std::int16_t> pending_;
    std::size_t pendingAt_ = 0;
};

} // namespace platform
