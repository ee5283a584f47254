#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

// Every song format behind one face: whole decodes, soft sounds, sounds and the streamed music channel
// read a file only through an AudioStream, so each format plays, auditions and drives the spectrum alike.
// MP3 is read by libmpg123, Opus by libopusfile, and FLAC, Ogg Vorbis and WAV by libsndfile. The decoder is
// chosen by the file's first bytes, not by its name.
namespace platform
{

// Sample rates a song may have: every rate players meet, from telephone recordings to studio masters. Below,
// a few seconds of a file would take the analysis hours; above, the mixer's rate arithmetic nears its
// limits.
constexpr int kLowestSampleRate = 8000;
constexpr int kHighestSampleRate = 384000;

// Whether a song at this rate can be played; every reader refuses a file outside it.
constexpr bool playableSampleRate(int rate)
{
    return rate >= kLowestSampleRate && rate <= kHighestSampleRate;
}

// How a file's samples stop before the end the file announces. cutShort: the file ends before it (fewer
// samples than its header's length, a WAV data chunk running past the file, an Ogg stream without its last
// page); badData: the decoder met data it cannot read and stopped there (a FLAC cut off inside a frame
// reads so, as it does to the reference decoder).
enum class AudioDamage { none, cutShort, badData };

// A song file read front to back as 16-bit stereo frames at the file's own rate: mono is duplicated to
// both channels, more channels are mixed down to two, and every sample is rounded to the nearest 16-bit
// value and clipped at full scale.
class AudioStream
{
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
    // The best guess at the length, for sizing a buffer; -1 when there is none. Only a hint: a header may
    // claim any length.
    virtual std::int64_t estimatedFrames() const { return frameCount(); }
    // The most frames one byte of the file decodes to at the densest coding its format is used with: a
    // length estimate beyond the file's size times this is a lie. A denser file still decodes whole.
    virtual std::int64_t mostFramesPerByte() const = 0;
    // The format's name as a player knows it ("FLAC").
    virtual std::string formatName() const = 0;
    // Why the samples stop before the end the file announces: known at open where the file's structure
    // shows it, else once read() has answered 0. none for a whole file (or one not read to its end yet).
    AudioDamage damage() const { return damage_; }
    // Notes the damage found (by the opener, or the decoder at the end); the first one found stays.
    void noteDamage(AudioDamage damage)
    {
        if (damage_ == AudioDamage::none)
            damage_ = damage;
    }

  protected:
    AudioStream(int sampleRate, int fileChannels) : sampleRate_(sampleRate), fileChannels_(fileChannels) {}

  private:
    int sampleRate_;
    int fileChannels_;
    AudioDamage damage_ = AudioDamage::none;
};

// What keeps a file from being read, for callers that word the reason in their own language. inUse: another
// program holds it open without sharing it (Windows), which passes once that program lets go.
enum class AudioRefusal { none, missing, notPlainFile, empty, notPermitted, inUse, sampleRate, undecodable };

// What a file's header says of it, read without decoding the song.
struct AudioFileInfo {
    bool readable = false;
    // "MP3", "FLAC", "Ogg Vorbis", "Opus" or "WAV" (another name for the rarer kinds the decoders read).
    std::string format;
    // The header's rate, also when it is why the file is refused.
    int sampleRate = 0;
    int channels = 0;
    // The length in frames when the header gives it, else -1 (an MP3 without an info tag, say).
    std::int64_t frames = -1;
    // Why the file cannot be read, in a few words; empty when it can.
    std::string reason;
    AudioRefusal refusal = AudioRefusal::none;
};

// Opens a song for reading (the path as given, already resolved); null when it cannot be read, with the
// reason in *reason when that is given.
std::unique_ptr<AudioStream> openAudioStream(const std::string& resolvedPath, std::string* reason = nullptr);

// The header of a song (a game-relative or absolute path), cheaply: no samples are decoded.
AudioFileInfo probeAudioFile(std::string_view path);

} // namespace platform
