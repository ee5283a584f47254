/*
 * Shapes stereo sample buffers and encodes them as WAV or MP3. Samples are floats with full scale
 * at 1.0; normalise and fadeEdges change the buffer in place, while the writers only read it. Both
 * writers build the complete file in memory and hand it to writeFile at the end, so an encoder
 * error leaves no partial file behind.
 */
#include "Audio.h"

#include "Canvas.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace assetgen
{

namespace
{

// Emits the lowest byte first whatever the host's byte order: 0x1234 in 2 bytes becomes 34 12.
void putLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

std::int16_t toPcm(float sample)
{
    // Without the clamp, a sample beyond full scale would not fit 16 bits. Scaling by 32767 keeps
    // both ends in range: 1.0 gives 32767 and -1.0 gives -32767.
    const float clipped = std::clamp(sample, -1.0f, 1.0f);
    return static_cast<std::int16_t>(std::lrint(clipped * 32767.0f));
}

// Releases a LAME encoder.
struct LameRelease {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};

} // namespace

void normalise(StereoBuffer& buffer, float peak)
{
    float loudest = 0.0f;
    for (std::size_t i = 0; i < buffer.frames(); ++i) {
        loudest = std::max({loudest, std::fabs(buffer.left[i]), std::fabs(buffer.right[i])});
    }
    // A silent or empty buffer has no peak to scale and would otherwise divide by zero.
    if (loudest <= 0.0f) {
        return;
    }
    // One gain for both channels preserves the stereo balance. A loudest sample of 0.45 and a peak
    // of 0.9 give a gain of 2.
    const float gain = peak / loudest;
    for (std::size_t i = 0; i < buffer.frames(); ++i) {
        buffer.left[i] *= gain;
        buffer.right[i] *= gain;
    }
}

void fadeEdges(StereoBuffer& buffer, double inMs, double outMs)
{
    const std::size_t n = buffer.frames();
    // Capped at the buffer length, so a short sound stays within bounds; its two fades may then
    // overlap and multiply.
    const std::size_t fadeIn = std::min(n, static_cast<std::size_t>(inMs * sampleRate / 1000.0));
    const std::size_t fadeOut = std::min(n, static_cast<std::size_t>(outMs * sampleRate / 1000.0));
    for (std::size_t i = 0; i < fadeIn; ++i) {
        // The ramp starts at exactly zero and stops short of 1: four samples get 0, 0.25, 0.5 and
        // 0.75. A fade of length zero never reaches this division.
        const float g = static_cast<float>(i) / static_cast<float>(fadeIn);
        buffer.left[i] *= g;
        buffer.right[i] *= g;
    }
    for (std::size_t i = 0; i < fadeOut; ++i) {
        const float g = static_cast<float>(i) / static_cast<float>(fadeOut);
        // Counts back from the end, so the very last sample is the silent one.
        buffer.left[n - 1 - i] *= g;
        buffer.right[n - 1 - i] *= g;
    }
}

bool writeWav(const StereoBuffer& buffer, const std::string& path)
{
    const auto frames = static_cast<std::uint32_t>(buffer.frames());
    // Two channels of 2 bytes each make 4 bytes per frame.
    const std::uint32_t dataBytes = frames * 4;
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    for (char c : std::string("RIFF"))
        out.push_back(static_cast<std::uint8_t>(c));
    // The RIFF size leaves out its own 8-byte header: 44 - 8 = 36, plus the samples.
    putLe(out, 36 + dataBytes, 4);
    for (char c : std::string("WAVEfmt "))
        out.push_back(static_cast<std::uint8_t>(c));
    // The format block in its fixed order: 16 bytes long, PCM, 2 channels, sample rate, bytes per
    // second, bytes per frame, bits per sample.
    putLe(out, 16, 4);
    putLe(out, 1, 2);
    putLe(out, 2, 2);
    putLe(out, sampleRate, 4);
    putLe(out, sampleRate * 4, 4);
    putLe(out, 4, 2);
    putLe(out, 16, 2);
    for (char c : std::string("data"))
        out.push_back(static_cast<std::uint8_t>(c));
    putLe(out, dataBytes, 4);
    for (std::size_t i = 0; i < buffer.frames(); ++i) {
        putLe(out, static_cast<std::uint16_t>(toPcm(buffer.left[i])), 2);
        putLe(out, static_cast<std::uint16_t>(toPcm(buffer.right[i])), 2);
    }
    return writeFile(path, out);
}

bool writeMp3(const StereoBuffer& buffer, int kbps, const std::string& path)
{
    std::unique_ptr<lame_global_flags, LameRelease> lame(lame_init());
    if (!lame) {
        return false;
    }
    lame_set_in_samplerate(lame.get(), sampleRate);
    lame_set_out_samplerate(lame.get(), sampleRate);
    lame_set_num_channels(lame.get(), 2);
    lame_set_mode(lame.get(), JOINT_STEREO);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_brate(lame.get(), kbps);
    // No low-pass: the highest band of the spectrum must reach the player.
    lame_set_lowpassfreq(lame.get(), -1);
    lame_set_highpassfreq(lame.get(), -1);
    lame_set_quality(lame.get(), 5);
    lame_set_bWriteVbrTag(lame.get(), 0);
    // Applies the settings above, so it must follow them and precede the first encode call.
    if (lame_init_params(lame.get()) < 0) {
        return false;
    }
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> chunk;
    constexpr std::size_t block = 8192;
    // LAME's stated worst case for one call, 1.25 times the samples plus 7200: 10240 + 7200 =
    // 17440 bytes for a full block.
    chunk.resize(block * 5 / 4 + 7200);
    for (std::size_t at = 0; at < buffer.frames(); at += block) {
        // The last block may be short: 10000 frames go in as 8192 and then 1808.
        const int count = static_cast<int>(std::min(block, buffer.frames() - at));
        const int written =
            lame_encode_buffer_ieee_float(lame.get(), buffer.left.data() + at, buffer.right.data() + at,
                                          count, chunk.data(), static_cast<int>(chunk.size()));
        // Zero is not an error: the encoder may hold samples back until it can fill a frame.
        if (written < 0) {
            return false;
        }
        out.insert(out.end(), chunk.begin(), chunk.begin() + written);
    }
    // Brings out the samples still held in the encoder; without it the end of the sound would be
    // missing.
    const int tail = lame_encode_flush(lame.get(), chunk.data(), static_cast<int>(chunk.size()));
    if (tail < 0) {
        return false;
    }
    out.insert(out.end(), chunk.begin(), chunk.begin() + tail);
    return writeFile(path, out);
}

} // namespace assetgen
