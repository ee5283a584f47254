#include "library/SongFormat.h"

#include "library/SongFileName.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace
{

// Enough to step over a small ID3v2 tag and find the first MP3 frame header; a large tag (cover art) is
// skipped by seeking past it.
constexpr std::size_t kHeadBytes = 4096;

std::vector<std::uint8_t> readAt(std::ifstream& file, std::streamoff offset)
{
    std::vector<std::uint8_t> bytes(kHeadBytes);
    file.clear();
    file.seekg(offset);
    file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(file.gcount(), 0)));
    return bytes;
}

bool startsWith(const std::vector<std::uint8_t>& bytes, std::size_t at, const char* text)
{
    const std::size_t length = std::strlen(text);
    return bytes.size() >= at + length && std::memcmp(bytes.data() + at, text, length) == 0;
}

std::uint32_t littleEndian16(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return bytes[at] | (bytes[at + 1] << 8);
}

std::uint32_t littleEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return littleEndian16(bytes, at) | (littleEndian16(bytes, at + 2) << 16);
}

// The "fmt " chunk of a RIFF WAVE file: its channel count, or 0 when it is not among the first bytes.
int wavChannels(const std::vector<std::uint8_t>& bytes)
{
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t size = littleEndian32(bytes, at + 4);
        if (startsWith(bytes, at, "fmt "))
            return at + 12 <= bytes.size() ? static_cast<int>(littleEndian16(bytes, at + 10)) : 0;
        at += 8 + size + (size & 1);
    }
    return 0;
}

// The channel mode of the first MPEG audio frame header at or after `at`: 1 for mono, 2 otherwise, 0
// when none is found.
int mp3Channels(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    for (; at + 4 <= bytes.size(); ++at) {
        const bool sync = bytes[at] == 0xff && (bytes[at + 1] & 0xe0) == 0xe0;
        const bool layer = (bytes[at + 1] & 0x06) != 0;
        const bool rate = (bytes[at + 2] & 0xf0) != 0xf0 && (bytes[at + 2] & 0x0c) != 0x0c;
        if (sync && layer && rate)
            return (bytes[at + 3] >> 6) == 3 ? 1 : 2;
    }
    return 0;
}

// The extension's format (see SongFileName): what a head that names no known format goes by.
SongFormat byExtension(const std::string& path)
{
    const auto name = SongFileName::parse(std::filesystem::path(path).filename().string());
    return name ? SongFormat{name->format, 0} : SongFormat{};
}

} // namespace

SongFormat SongFormat::guess(const std::string& path)
{
    // Plain files only: opening a pipe blocks for good.
    std::error_code error;
    std::ifstream file;
    if (std::filesystem::is_regular_file(path, error))
        file.open(path, std::ios::binary);
    std::vector<std::uint8_t> head = file.is_open() ? readAt(file, 0) : std::vector<std::uint8_t>{};
    if (startsWith(head, 0, "RIFF") && startsWith(head, 8, "WAVE"))
        return {"WAV", wavChannels(head)};
    // STREAMINFO is always the first metadata block: its channel count sits in bits 4..6 of byte 20.
    if (startsWith(head, 0, "fLaC"))
        return {"FLAC", head.size() > 20 ? ((head[20] >> 1) & 0x07) + 1 : 0};
    // The first Ogg page (27 header bytes and one lacing value) carries the codec's identification packet.
    if (startsWith(head, 0, "OggS")) {
        if (startsWith(head, 28, "OpusHead"))
            return {"Opus", head.size() > 37 ? head[37] : 0};
        if (startsWith(head, 28, "\x01vorbis"))
            return {"Ogg Vorbis", head.size() > 39 ? head[39] : 0};
    }
    std::size_t frameSearch = 0;
    if (startsWith(head, 0, "ID3") && head.size() >= 10) {
        // A syncsafe size (7 bits a byte) after the ten header bytes, and ten more for a footer.
        const std::size_t tag = (static_cast<std::size_t>(head[6] & 0x7f) << 21) | ((head[7] & 0x7f) << 14) |
                                ((head[8] & 0x7f) << 7) | (head[9] & 0x7f);
        const std::size_t end = 10 + tag + ((head[5] & 0x10) ? 10 : 0);
        if (end + 4 > head.size())
            head = readAt(file, static_cast<std::streamoff>(end));
        else
            frameSearch = end;
        return {"MP3", mp3Channels(head, frameSearch)};
    }
    // MP3 has no magic of its own: a frame header near the start names it when the extension does not.
    SongFormat named = byExtension(path);
    const int mpegChannels = mp3Channels(head, 0);
    if (named.name.empty() && mpegChannels > 0)
        named.name = "MP3";
    if (named.name == "MP3")
        named.channels = mpegChannels;
    return named;
}
