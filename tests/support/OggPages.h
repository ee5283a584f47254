#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

// Ogg files edited page by page, for songs whose pages say what a writer would not.
namespace fixtures
{

// Where the Ogg page starting at `at` ends its header and its body.
std::pair<std::size_t, std::size_t> oggPageExtent(const std::string& bytes, std::size_t at);
// Makes the checksum of the Ogg page starting at `at` right again after an edit, so that the damage reaches
// the codec instead of being dropped by the container.
void fixOggChecksum(std::string& bytes, std::size_t at);

// The page header fields an edit may change.
struct OggPageHeader {
    std::int64_t granule;
    std::uint32_t serial;
};
// Every Ogg page of bytes with its granule position and serial number changed by edit, checksums made right.
std::string editOggPages(std::string bytes, const std::function<void(OggPageHeader& header)>& edit);

} // namespace fixtures
