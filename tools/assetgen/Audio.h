#pragma once

#include <string>
#include <vector>

// Sample buffers and their encoders: 16-bit PCM WAV and constant-bitrate MP3 through LAME.
namespace assetgen
{

constexpr int sampleRate = 44100;

// Interleaved stereo samples, nominally -1..1.
struct StereoBuffer {
    std::vector<float> left;
    std::vector<float> right;
    explicit StereoBuffer(std::size_t frames) : left(frames, 0.0f), right(frames, 0.0f) {}
    std::size_t frames() const { return left.size(); }
};

// Scales the buffer so that its loudest sample reaches peak.
void normalise(StereoBuffer& buffer, float peak);
// Ramps the first and last milliseconds in and out, so the sound starts and stops without a click.
void fadeEdges(StereoBuffer& buffer, double inMs, double outMs);

bool writeWav(const StereoBuffer& buffer, const std::string& path);
// Full-bandwidth MP3 (no low-pass), 44.1 kHz joint stereo, constant bitrate in kbit/s.
bool writeMp3(const StereoBuffer& buffer, int kbps, const std::string& path);

} // namespace assetgen
