#include "platform/audio/internal/CutShort.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>

namespace platform
{

namespace
{

// The longest Ogg page: a 27-byte header, 255 lacing values of 255 bytes each.
constexpr std::int64_t kLongestOggPage = 27 + 255 + 255 * 255;
constexpr unsigned char kEndOfStream = 0x04;

std::uint32_t word32(const unsigned char* at, bool bigEndian)
{
    return bigEndian
               ? std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 | at[3]
               : std::uint32_t{at[3]} << 24 | std::uint32_t{at[2]} << 16 | std::uint32_t{at[1]} << 8 | at[0];
}

bool seek(std::FILE* file, std::int64_t offset)
{
    return offset <= std::numeric_limits<long>::max() &&
           std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0;
}

bool riffDataRunsPast(std::FILE* file, std::int64_t size)
{
    unsigned char head[12];
    if (!seek(file, 0) || std::fread(head, 1, sizeof head, file) != sizeof head)
        return false;
    const bool bigEndian = std::memcmp(head, "RIFX", 4) == 0;
    if (!bigEndian && std::memcmp(head, "RIFF", 4) != 0)
        return false;
    // Chunk by chunk up to the data chunk: each an id, a size and its bytes, padded to an even length.
    std::int64_t at = 12;
    unsigned char chunk[8];
    while (at + 8 <= size && seek(file, at) && std::fread(chunk, 1, sizeof chunk, file) == sizeof chunk) {
        const std::uint32_t length = word32(chunk + 4, bigEndian);
        if (std::memcmp(chunk, "data", 4) == 0)
            return length != 0 && length != 0xFFFFFFFFu && at + 8 + std::int64_t{length} > size;
        at += 8 + std::int64_t{length} + (length & 1u);
    }
    return false;
}

bool oggLastPageMissing(std::FILE* file, std::int64_t size)
{
    const std::int64_t start = std::max<std::int64_t>(0, size - kLongestOggPage);
    std::string tail(static_cast<std::size_t>(size - start), '\0');
    if (!seek(file, start) || std::fread(tail.data(), 1, tail.size(), file) != tail.size())
        return false;
    // The last capture pattern that starts a page decides: a page running past the end is cut off, and the
    // last whole page must close the stream (anything after it, a tag say, is not samples).
    for (std::size_t at = tail.rfind("OggS"); at != std::string::npos;
         at = at == 0 ? std::string::npos : tail.rfind("OggS", at - 1)) {
        const auto* page = reinterpret_cast<const unsigned char*>(tail.data() + at);
        const std::size_t left = tail.size() - at;
        if (left < 27 || left < 27 + std::size_t{page[26]})
            return true;
        if (page[4] != 0)
            continue;
        std::size_t length = 27 + std::size_t{page[26]};
        for (int segment = 0; segment < page[26]; ++segment)
            length += page[27 + segment];
        return length > left || (page[5] & kEndOfStream) == 0;
    }
    return false;
}

} // namespace

bool endsBeforeItsFraming(std::FILE* file, std::int64_t size, Framing framing)
{
    return framing == Framing::riff ? riffDataRunsPast(file, size) : oggLastPageMissing(file, size);
}

} // namespace platform
