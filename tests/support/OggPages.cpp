/*
 * Rewrites Ogg pages in a byte string held in memory. editOggPages walks from page to page,
 * decoding two header fields, handing them to the callback, storing them back and renewing the
 * checksum. Page lengths come from the segment table, which these edits leave alone, so the walk
 * stays aligned.
 */
#include "support/OggPages.h"

#include <ogg/ogg.h>

namespace fixtures
{

namespace
{

constexpr std::size_t kGranuleAt = 6;
constexpr std::size_t kSerialAt = 14;

std::uint64_t readLittleEndian(const std::string& bytes, std::size_t at, std::size_t count)
{
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value |= std::uint64_t{static_cast<unsigned char>(bytes.at(at + i))} << (8 * i);
    return value;
}

void writeLittleEndian(std::string& bytes, std::size_t at, std::size_t count, std::uint64_t value)
{
    for (std::size_t i = 0; i < count; ++i)
        bytes.at(at + i) = static_cast<char>(value >> (8 * i));
}

} // namespace

// Both results are lengths, not positions. Byte 26 counts the segments and the table from byte 27
// gives their sizes: entries 255 and 10 make a 29-byte header and a 265-byte body. A truncated
// header makes at() throw std::out_of_range.
std::pair<std::size_t, std::size_t> oggPageExtent(const std::string& bytes, std::size_t at)
{
    const std::size_t segments = static_cast<unsigned char>(bytes.at(at + 26));
    const std::size_t headerLength = 27 + segments;
    std::size_t bodyLength = 0;
    for (std::size_t i = 0; i < segments; ++i)
        bodyLength += static_cast<unsigned char>(bytes.at(at + 27 + i));
    return {headerLength, bodyLength};
}

void fixOggChecksum(std::string& bytes, std::size_t at)
{
    const auto [headerLength, bodyLength] = oggPageExtent(bytes, at);
    // The page borrows the string's own bytes, so libogg writes the new checksum straight into
    // them.
    ogg_page page{};
    page.header = reinterpret_cast<unsigned char*>(bytes.data() + at);
    page.header_len = static_cast<long>(headerLength);
    page.body = reinterpret_cast<unsigned char*>(bytes.data() + at + headerLength);
    page.body_len = static_cast<long>(bodyLength);
    ogg_page_checksum_set(&page);
}

std::string editOggPages(std::string bytes, const std::function<void(OggPageHeader& header)>& edit)
{
    for (std::size_t at = 0; at < bytes.size();) {
        OggPageHeader header{static_cast<std::int64_t>(readLittleEndian(bytes, at + kGranuleAt, 8)),
                             static_cast<std::uint32_t>(readLittleEndian(bytes, at + kSerialAt, 4))};
        edit(header);
        writeLittleEndian(bytes, at + kGranuleAt, 8, static_cast<std::uint64_t>(header.granule));
        writeLittleEndian(bytes, at + kSerialAt, 4, header.serial);
        // Must follow both writes, since the checksum covers the granule and serial bytes.
        fixOggChecksum(bytes, at);
        const auto [headerLength, bodyLength] = oggPageExtent(bytes, at);
        at += headerLength + bodyLength;
    }
    return bytes;
}

} // namespace fixtures
