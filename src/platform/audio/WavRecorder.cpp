/*
 * Writes interleaved stereo floats out as a 16-bit PCM WAV file. A recording calls start once,
 * append for each block, then finish. The header goes out first with both size fields zero,
 * because the length is not known yet; append counts the bytes written in dataBytes_, and finish
 * patches the sizes from that count before committing the file.
 */
#include "platform/audio/internal/WavRecorder.h"

#include "platform/audio/AudioMonitor.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdio>

namespace platform
{

namespace
{

constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
constexpr std::size_t kHeaderBytes = 44;
constexpr std::size_t kRiffSizeAt = 4;
constexpr std::size_t kDataSizeAt = 40;

// Low byte first, as WAV requires, whatever the host's byte order: 0x1234 is stored as 34 12.
void put16(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(std::uint8_t* at, std::uint32_t value)
{
    put16(at, value & 0xFFFFu);
    put16(at + 2, value >> 16);
}

std::array<std::uint8_t, kHeaderBytes> header(int rate)
{
    std::array<std::uint8_t, kHeaderBytes> bytes{'R', 'I', 'F', 'F', 0,   0,   0,   0,
                                                 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    put32(&bytes[16], 16);
    put16(&bytes[20], 1);
    put16(&bytes[22], kChannels);
    put32(&bytes[24], static_cast<std::uint32_t>(rate));
    // Bytes per second: 48000 frames of 2 channels at 2 bytes each give 192000.
    put32(&bytes[28], static_cast<std::uint32_t>(rate * kChannels * kBytesPerSample));
    put16(&bytes[32], kChannels * kBytesPerSample);
    put16(&bytes[34], 8 * kBytesPerSample);
    const std::uint8_t data[] = {'d', 'a', 't', 'a'};
    std::copy(std::begin(data), std::end(data), &bytes[36]);
    return bytes;
}

} // namespace

bool WavRecorder::start(const std::string& path, int rate, std::size_t framesPerAppend)
{
    std::string error;
    if (!file_.open(path, &error)) {
        std::fprintf(stderr, "audio: %s\n", error.c_str());
        return false;
    }
    const auto bytes = header(rate);
    file_.write(bytes.data(), bytes.size());
    converted_.reserve(framesPerAppend * kChannels);
    dataBytes_ = 0;
    return true;
}

void WavRecorder::append(std::span<const float> samples)
{
    // Blocks of up to framesPerAppend frames fit the capacity reserved in start, so this does not
    // allocate.
    converted_.resize(samples.size());
    ToPcm16(samples, converted_);
    // WAV samples are little-endian, as they are in memory here.
    static_assert(std::endian::native == std::endian::little);
    file_.write(converted_.data(), converted_.size() * sizeof(std::int16_t));
    dataBytes_ += converted_.size() * sizeof(std::int16_t);
}

bool WavRecorder::finish()
{
    std::uint8_t size[4];
    // The RIFF size excludes the tag and the size field itself, 8 bytes: 192000 data bytes give 44
    // - 8 + 192000 = 192036.
    put32(size, static_cast<std::uint32_t>(kHeaderBytes - 8 + dataBytes_));
    file_.writeAt(kRiffSizeAt, size, sizeof size);
    put32(size, static_cast<std::uint32_t>(dataBytes_));
    file_.writeAt(kDataSizeAt, size, sizeof size);
    std::string error;
    if (file_.commit(&error))
        return true;
    std::fprintf(stderr, "audio: %s\n", error.c_str());
    return false;
}

} // namespace platform
