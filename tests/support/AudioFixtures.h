#pragma once

#include "platform/system/Utf8Path.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Audio files made at test time: WAV written sample-exact, MP3 encoded with LAME (with its info tag, so
// a gapless decoder gives back exactly the frames that went in), and FLAC, Ogg Vorbis, Opus and every WAV
// sample format written with libsndfile.
namespace fixtures
{

// Interleaved 16-bit samples.
struct Pcm {
    std::vector<std::int16_t> samples;
    int channels = 2;
    int sampleRate = 44100;

    std::int64_t frames() const { return static_cast<std::int64_t>(samples.size()) / channels; }
};

// A cosine of the given frequency and peak amplitude (0..1 of full scale) on every channel.
Pcm tone(std::int64_t frames, int channels, int sampleRate, double frequency, double amplitude);
// Each channel its own cosine: frequencies[c] and amplitudes[c].
Pcm tones(std::int64_t frames, int sampleRate, const std::vector<double>& frequencies,
          const std::vector<double>& amplitudes);

// Stereo music-like material: three-note chords changing every half second over a noise floor.
Pcm chords(int seconds, int sampleRate = 44100);

void writeWav(const std::filesystem::path& path, const Pcm& pcm);
// quality: LAME's 0 (best, slow) to 9 (worst, fast). Without the info tag the file is plain frames that
// can be joined end to end into a longer stream (and decodes with the encoder's delay and padding).
void writeMp3(const std::filesystem::path& path, const Pcm& pcm, int bitrateKbps = 128, int quality = 5,
              bool infoTag = true);
void writeBytes(const std::filesystem::path& path, const std::string& bytes);
std::string readBytes(const std::filesystem::path& path);
// The file cut to its first `fraction` of bytes, as a copy or a download stopped partway.
void cutShort(const std::filesystem::path& path, double fraction);

// Writes with libsndfile; format is an SF_FORMAT_* type and encoding (SF_FORMAT_FLAC | SF_FORMAT_PCM_16,
// SF_FORMAT_OGG | SF_FORMAT_OPUS, ...). Throws when libsndfile refuses (Opus takes 8, 12, 16, 24 or 48 kHz).
void writeSoundFile(const std::filesystem::path& path, const Pcm& pcm, int format);
// Samples at full 32-bit scale (a 16-bit sample s is s << 16), for formats wider than 16 bits.
void writeSoundFile(const std::filesystem::path& path, const std::vector<std::int32_t>& samples, int channels,
                    int sampleRate, int format);
// Samples with full scale at 1.0, written as they are (a float WAV keeps values beyond full scale).
void writeSoundFile(const std::filesystem::path& path, const std::vector<float>& samples, int channels,
                    int sampleRate, int format);

// A fresh empty folder under the system's temporary folder, removed with everything in it at the end (at
// the program's exit when the game still holds something in it there).
class TempFolder
{
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const
    {
        return path_ / platform::PathFromUtf8(name);
    }

  private:
    std::filesystem::path path_;
};

// Switches the working directory for a scope (the game resolves its folders from there).
class WorkingDirectory
{
  public:
    explicit WorkingDirectory(const std::filesystem::path& folder);
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

  private:
    std::filesystem::path previous_;
};

} // namespace fixtures
