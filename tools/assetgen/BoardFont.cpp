/*
 * Turns a source font into the board's own: writeBoardFont reads the font and unpacks its licence,
 * renameFont takes the font apart into tables, and rebuildNames swaps the names that identify it.
 * renameFont then writes a new table directory and recomputes the checksums, because both depend
 * on the changed bytes. Numbers in a font file are big-endian, hence the small byte helpers.
 * Failure travels upwards as an empty buffer or false, and nothing is written until reading and
 * renaming have succeeded.
 */
#include "Families.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

// The board's font: a free font renamed "MID-CHILDA" (style "Regular") by rebuilding its name table,
// as its licence asks of modified versions, with the licence text beside it.
namespace assetgen
{

namespace
{

using Bytes = std::vector<std::uint8_t>;

const char* const family = "MID-CHILDA";
const char* const style = "Regular";
const char* const fullName = "MID-CHILDA Regular";
const char* const postScriptName = "MID-CHILDA-Regular";
const char* const uniqueId = "MID-CHILDA-Regular;Ferionda 3rd";
const char* const description = "Modified version of a font by Johan Aakerlund, renamed as the SIL Open Font "
                                "License requires; see OFL.txt.";

// Bytes at to at + 3 must lie inside b. The casts come before the shifts because a byte promotes
// to signed int, where a shift by 24 could run into the sign bit.
std::uint32_t read32(const Bytes& b, std::size_t at)
{
    return (std::uint32_t(b[at]) << 24) | (std::uint32_t(b[at + 1]) << 16) | (std::uint32_t(b[at + 2]) << 8) |
           b[at + 3];
}
std::uint16_t read16(const Bytes& b, std::size_t at)
{
    return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}
void put32(Bytes& b, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        b.push_back(static_cast<std::uint8_t>(v >> shift));
}
void put16(Bytes& b, std::uint32_t v)
{
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}
void set32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// The sum of a table's big-endian 32-bit words, the last one padded with zeros.
std::uint32_t checksum(const Bytes& table)
{
    // The sum wraps modulo 2^32, as the font format expects. Five bytes 00 00 00 01 80 give 1 +
    // 0x80000000 = 0x80000001.
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < table.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            word = (word << 8) | (i + k < table.size() ? table[i + k] : 0u);
        }
        sum += word;
    }
    return sum;
}

// One name record: (platform, encoding, language, name id) and its encoded string.
using NameKey = std::tuple<std::uint16_t, std::uint16_t, std::uint16_t, std::uint16_t>;

// Windows names (platform 3) are UTF-16BE, so M becomes 00 4D; for other platforms the ASCII byte
// is stored alone.
Bytes encodeName(std::uint16_t platform, const std::string& ascii)
{
    Bytes out;
    for (char c : ascii) {
        if (platform == 3) {
            out.push_back(0);
        }
        out.push_back(static_cast<std::uint8_t>(c));
    }
    return out;
}

// Parses the records into a map, drops the identifying ones and serialises the rest with the new
// names. The map sorts by platform, encoding, language and id, which is the record order the
// format demands.
Bytes rebuildNames(const Bytes& name)
{
    std::map<NameKey, Bytes> records;
    const std::uint16_t count = read16(name, 2);
    const std::uint16_t storage = read16(name, 4);
    for (std::uint16_t i = 0; i < count; ++i) {
        const std::size_t r = 6 + 12u * i;
        const NameKey key{read16(name, r), read16(name, r + 2), read16(name, r + 4), read16(name, r + 6)};
        const std::size_t at = storage + read16(name, r + 10);
        records[key] = Bytes(name.begin() + static_cast<std::ptrdiff_t>(at),
                             name.begin() + static_cast<std::ptrdiff_t>(at + read16(name, r + 8)));
    }
    const std::map<std::uint16_t, const char*> replaced{
        {1, family}, {2, style}, {3, uniqueId}, {4, fullName}, {6, postScriptName}, {10, description}};
    std::map<NameKey, Bytes> rebuilt;
    for (const auto& [key, bytes] : records) {
        const auto [platform, encoding, language, id] = key;
        // Trademark and typographic names would carry the original family; they go.
        if (id == 7 || id == 16 || id == 17 || id == 21 || id == 22 || replaced.count(id) != 0) {
            continue;
        }
        rebuilt[key] = bytes;
        // New names are added for the platform, encoding and language of each record that is kept;
        // several kept records of one language just store the same strings again.
        for (const auto& [newId, text] : replaced) {
            rebuilt[NameKey{platform, encoding, language, newId}] = encodeName(platform, text);
        }
    }
    Bytes out;
    put16(out, 0);
    put16(out, static_cast<std::uint32_t>(rebuilt.size()));
    put16(out, static_cast<std::uint32_t>(6 + 12 * rebuilt.size()));
    Bytes strings;
    for (const auto& [key, bytes] : rebuilt) {
        put16(out, std::get<0>(key));
        put16(out, std::get<1>(key));
        put16(out, std::get<2>(key));
        put16(out, std::get<3>(key));
        // The offset is the size of strings before this name is appended, so the append has to
        // come last.
        put16(out, static_cast<std::uint32_t>(bytes.size()));
        put16(out, static_cast<std::uint32_t>(strings.size()));
        strings.insert(strings.end(), bytes.begin(), bytes.end());
    }
    out.insert(out.end(), strings.begin(), strings.end());
    return out;
}

bool readFile(const std::string& path, Bytes& out)
{
    std::ifstream in(path, std::ios::binary);
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.good() || in.eof();
}

bool gunzipFile(const std::string& path, Bytes& out)
{
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    std::uint8_t chunk[16384];
    int got = 0;
    // gzread returns 0 at the end of the data and a negative number on error, so got tells
    // afterwards whether unpacking reached the end.
    while ((got = gzread(file, chunk, sizeof chunk)) > 0) {
        out.insert(out.end(), chunk, chunk + got);
    }
    gzclose(file);
    return got == 0 && !out.empty();
}

} // namespace

Bytes renameFont(const Bytes& font)
{
    if (font.size() < 12) {
        return {};
    }
    const std::uint16_t numTables = read16(font, 4);
    // Keyed by tag, since the directory must list its tables in ascending tag order.
    std::map<std::uint32_t, Bytes> tables;
    for (std::uint16_t i = 0; i < numTables; ++i) {
        const std::size_t r = 12 + 16u * i;
        const std::uint32_t tag = read32(font, r);
        const std::size_t at = read32(font, r + 8);
        const std::size_t length = read32(font, r + 12);
        if (at + length > font.size()) {
            return {};
        }
        tables[tag] = Bytes(font.begin() + static_cast<std::ptrdiff_t>(at),
                            font.begin() + static_cast<std::ptrdiff_t>(at + length));
    }
    constexpr std::uint32_t tagName = 0x6E616D65;
    constexpr std::uint32_t tagHead = 0x68656164;
    constexpr std::uint32_t tagSignature = 0x44534947;
    if (tables.count(tagName) == 0 || tables.count(tagHead) == 0 || tables[tagHead].size() < 12) {
        return {};
    }
    // A signature cannot survive a change; the font stays valid without one.
    tables.erase(tagSignature);
    tables[tagName] = rebuildNames(tables[tagName]);
    // The adjustment field at byte 8 of head has to be zero while the checksums are taken; its
    // final value goes in at the end.
    set32(tables[tagHead], 8, 0);

    const auto count = static_cast<std::uint16_t>(tables.size());
    // The directory header carries search hints built on the largest power of two not above count:
    // 17 tables give power 16 and log2 4, so 256, 4 and 272 - 256 = 16 are written.
    std::uint16_t power = 1;
    std::uint16_t log2 = 0;
    while (power * 2 <= count) {
        power = static_cast<std::uint16_t>(power * 2);
        ++log2;
    }
    Bytes out;
    put32(out, read32(font, 0));
    put16(out, count);
    put16(out, power * 16u);
    put16(out, log2);
    put16(out, count * 16u - power * 16u);
    std::size_t offset = 12 + 16u * count;
    for (const auto& [tag, table] : tables) {
        put32(out, tag);
        put32(out, checksum(table));
        put32(out, static_cast<std::uint32_t>(offset));
        put32(out, static_cast<std::uint32_t>(table.size()));
        // Tables start on 4-byte boundaries while the directory keeps the true length: 54 bytes
        // are listed as 54 but take up 56. The padding in the loop below rounds the same way, so
        // the offsets hold.
        offset += (table.size() + 3) & ~std::size_t(3);
    }
    std::size_t headAt = 0;
    for (const auto& [tag, table] : tables) {
        if (tag == tagHead) {
            headAt = out.size();
        }
        out.insert(out.end(), table.begin(), table.end());
        out.resize((out.size() + 3) & ~std::size_t(3), 0);
    }
    // Makes the whole file's 32-bit sum come to 0xB1B0AFBA, the constant the format fixes. out has
    // to be complete here, with the field still zero.
    set32(out, headAt + 8, 0xB1B0AFBAu - checksum(out));
    return out;
}

bool writeBoardFont(const std::string& gameDir)
{
    Bytes source;
    Bytes licence;
    if (!readFile(ASSETGEN_FONT_SOURCE, source) || !gunzipFile(ASSETGEN_FONT_LICENCE, licence)) {
        return false;
    }
    const Bytes renamed = renameFont(source);
    return !renamed.empty() && writeFile(gameDir + "/dat/font/mid-childa_R.ttf", renamed) &&
           writeFile(gameDir + "/dat/font/OFL.txt", licence);
}

} // namespace assetgen
