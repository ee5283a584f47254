#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Every song format behind one face: whole decodes, soft sounds, sounds and the streamed music channel
// read a file only through an AudioStream, so each format plays, auditions and drives the spectrum alike.
// MP3 is read by libmpg123; FLAC, Ogg Vorbis, Opus and WAV by libsndfile. The decoder is chosen by the
// file's first bytes, not by its name.
namespace platform {

// Sample rates a song may have: anything a player could meet, and small enough that the mixer's rate
// arithmetic stays far from overflowing.
constexpr int kLowestSampleRate = 1;
constexpr int kHighestSampleRate = 768000;

// A song file read front to back as 16-bit stereo frames at the file's own rate: mono is duplicated to
// both channels, more channels are mixed down to two, and every sample is rounded to the nearest 16-bit
// value and clipped at full scale.
class AudioStream {
  public:
    virtual ~AudioStream() = default;

    int sampleRate() const { return sampleRate_; }
    // Channels in the file, before the mix to stereo.
    int fileChannels() const { return fileChannels_; }
    // Decodes up to maxFrames stereo frames into out; answers the frames written, 0 at the end or on error.
    virtual int read(std::int16_t* out, int maxFrames) = 0;
    // Back to the first sample, for looping.
    virtual bool rewind() = 0;
    // The song's length in frames as the file states it, or -1 when it does not say.
    virtual std::int64_t frameCount() const = 0;
    // The best guess at the length, for sizing a buffer; -1 when there is none.
    virtual std::int64_t estimatedFrames() const { return frameCount(); }
    // The format's name as a player knows it ("FLAC").
    virtual std::string formatName() const = 0;

  protected:
    AudioStream(int sampleRate, int fileChannels) : sampleRate_(sampleRate), fileChannels_(fileChannels) {}

  private:
    int sampleRate_;
    int fileChannels_;
};

// What a file's header says of it, read without decoding the song.
struct AudioFileInfo {
    bool readable = false;
    // "MP3", "FLAC", "Ogg Vorbis", "Opus" or "WAV" (another name for the rarer kinds the decoders read).
    std::string format;
    int sampleRate = 0;
    int channels = 0;
    // The length in frames when the header gives it, else -1 (an MP3 without an info tag, say).
    std::int64_t frames = -1;
    // Why the file cannot be read, in a few words; empty when it can.
    std::string reason;
};

// Opens a song for reading (the path as given, already resolved); null when it cannot be read, with the
// reason in *reason when that is given.
std::unique_ptr<AudioStream> openAudioStream(const std::string& resolvedPath, std::string* reason = nullptr);

// The header of a song (a game-relative or absolute path), cheaply: no samples are decoded.
AudioFileInfo probeAudioFile(std::string_view path);

} // namespace platform
