#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioStream.h"
#include "platform/audio/internal/StereoMix.h"

struct sf_private_tag;

namespace platform
{

// A FLAC, Ogg Vorbis or WAV file (16, 24 or 32-bit integer or float samples) opened with libsndfile,
// read as floats and turned into 16-bit stereo here, so that rounding and clipping are ours: libsndfile's
// own conversion truncates 24-bit samples and wraps float samples beyond full scale.
//
// More than two channels are mixed down by where each one sits (see StereoMix.h): the positions come from
// the file when it states them (WAV's channel mask), else from the order its format prescribes (FLAC's and
// WAV's, or Vorbis's); past eight channels of unknown positions, even channels go left and odd ones right.
class SndfileStream final : public AudioStream
{
  public:
    // systemPath: as platform::SystemPath gives it. Null when libsndfile cannot read the file, with its
    // reason in *reason when that is given.
    static std::unique_ptr<SndfileStream> open(const std::string& systemPath, std::string* reason);
    ~SndfileStream() override;
    SndfileStream(const SndfileStream&) = delete;
    SndfileStream& operator=(const SndfileStream&) = delete;

    int read(std::int16_t* out, int maxFrames) override;
    bool rewind() override;
    std::int64_t frameCount() const override { return frames_; }
    std::int64_t mostFramesPerByte() const override;
    std::string formatName() const override;

  private:
    SndfileStream(sf_private_tag* file, int descriptor, int format, int sampleRate, int channels,
                  std::int64_t frames);
    void chooseDownmix();
    // At the end of the samples: notes whether they stopped before the end the file announces.
    void noteEnd();

    sf_private_tag* file_;
    // The file's descriptor (see SharedRead.h).
    int descriptor_;
    int format_;
    std::int64_t frames_;
    // Frames read since the start (or the last rewind).
    std::int64_t framesRead_ = 0;
    StereoMix mix_;
    std::vector<float> scratch_;
};

} // namespace platform
