#include "support/HostileSongs.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
// The file held open without sharing, which only Windows has.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <stdexcept>

#include "platform/system/FileStatus.h"
#include "platform/system/Utf8Path.h"
#include "support/AudioFixtures.h"
#include "support/OggPages.h"
#include "support/OgvWriter.h"
#include "support/PngFixtures.h"

namespace testsupport
{

namespace
{

namespace fs = std::filesystem;

constexpr int kRate = 44100;
// The long song: an hour of 8 kHz mono, one encoded second joined to itself.
constexpr int kLongSeconds = 3600;
constexpr int kLongRate = 8000;
// Without an info tag each joined second keeps the encoder's delay and padding: at most two frames
// of 576 samples and the 1105-sample delay.
constexpr long long kLongSlack = 2 * 576 + 1105;

#ifdef _WIN32
// The handle by which the fixture holds "in use.mp3" open, as another program would, until it is removed.
HANDLE inUse = INVALID_HANDLE_VALUE;
#endif

constexpr const char* kReadOnlyFolder = "read-only";
constexpr fs::perms kWriteBits = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;

std::string randomBytes(std::size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(random() & 0xFF);
    return bytes;
}

void putLittleEndian32(std::string& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
}

std::string bigEndian32(std::uint32_t value)
{
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// The first Ogg page of bytes with its body changed by edit.
std::string editFirstOggPage(std::string bytes, const std::function<void(std::string& body)>& edit)
{
    const auto [headerLength, bodyLength] = fixtures::oggPageExtent(bytes, 0);
    std::string body = bytes.substr(headerLength, bodyLength);
    edit(body);
    bytes.replace(headerLength, bodyLength, body);
    fixtures::fixOggChecksum(bytes, 0);
    return bytes;
}

// The last Ogg page of bytes claiming that the stream has run `granule` samples by its end.
std::string setLastOggGranule(std::string bytes, std::uint64_t granule)
{
    const std::size_t at = bytes.rfind("OggS");
    for (std::size_t i = 0; i < 8; ++i)
        bytes.at(at + 6 + i) = static_cast<char>(granule >> (8 * i));
    fixtures::fixOggChecksum(bytes, at);
    return bytes;
}

// The CRC-16 (polynomial 0x8005, reflected, from zero) that guards an MP3 info tag.
std::uint16_t infoTagCrc(const std::string& bytes, std::size_t count)
{
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= static_cast<unsigned char>(bytes[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

// An MP3 file (starting with its info frame, as LAME writes it) whose info tag counts `frames` MPEG frames,
// with the tag's checksum made right again.
std::string setInfoTagFrames(std::string bytes, std::uint32_t frames)
{
    // Not found (npos) is past the first 64 bytes too.
    std::size_t tag = bytes.find("Info");
    if (tag > 64)
        tag = bytes.find("Xing");
    if (tag > 64 || !(static_cast<unsigned char>(bytes.at(tag + 7)) & 1))
        throw std::runtime_error("no frame count in the MP3 info tag");
    bytes.replace(tag + 8, 4, bigEndian32(frames));
    // LAME's extension ends the tag with a checksum of the frame's first 190 bytes.
    constexpr std::size_t kCheckedBytes = 190;
    const std::uint16_t crc = infoTagCrc(bytes, kCheckedBytes);
    bytes.at(kCheckedBytes) = static_cast<char>(crc >> 8);
    bytes.at(kCheckedBytes + 1) = static_cast<char>(crc & 0xFF);
    return bytes;
}

// An ID3v2.3 tag header announcing `size` bytes of frames (28 bits, seven per byte).
std::string id3Header(std::uint32_t size)
{
    return std::string("ID3\x03\x00\x00", 6) + static_cast<char>((size >> 21) & 0x7F) +
           static_cast<char>((size >> 14) & 0x7F) + static_cast<char>((size >> 7) & 0x7F) +
           static_cast<char>(size & 0x7F);
}

std::string id3Frame(const std::string& id, const std::string& body)
{
    return id + bigEndian32(static_cast<std::uint32_t>(body.size())) + std::string(2, '\0') + body;
}

// A title frame, a private frame of `privateBytes` noise and some padding, as one ID3v2 tag.
std::string id3Tag(std::size_t privateBytes)
{
    const std::string frames = id3Frame("TIT2", std::string("\0Hostile title", 14)) +
                               id3Frame("PRIV", std::string("ferionda\0", 9) + randomBytes(privateBytes, 7)) +
                               std::string(512, '\0');
    return id3Header(static_cast<std::uint32_t>(frames.size())) + frames;
}

// The 128-byte tag some players put at the very end of a file.
std::string id3v1Tag()
{
    std::string tag = "TAG" + std::string(125, ' ');
    tag.replace(3, 13, "Hostile title");
    tag.back() = static_cast<char>(12);
    return tag;
}

void writeBytes(const fs::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

HostileSong song(std::string fileName, std::string what, long long frames, int rate, bool auditions = true)
{
    return {std::move(fileName), std::move(what), true, Decodes::yes, frames, frames, rate, auditions};
}

HostileSong junk(std::string fileName, std::string what, Decodes decodes = Decodes::no)
{
    return {std::move(fileName), std::move(what), true, decodes, 0, 0, 0, false};
}

HostileSong unlisted(std::string fileName, std::string what)
{
    return {std::move(fileName), std::move(what), false, Decodes::no, 0, 0, 0, false};
}

} // namespace

std::vector<HostileSong> makeHostileFormatFiles(const fs::path& folder)
{
    fs::create_directories(folder);
    std::vector<HostileSong> songs;
    const fixtures::Pcm second = fixtures::tone(kRate, 2, kRate, 440.0, 0.3);

    fixtures::writeSoundFile(folder / "whole.flac", second, SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    const std::string flac = fixtures::readBytes(folder / "whole.flac");
    fs::remove(folder / "whole.flac");
    writeBytes(folder / "truncated.flac", flac.substr(0, flac.size() * 3 / 5));
    songs.push_back({"truncated.flac", "a FLAC song cut off mid-frame", true, Decodes::yes, kRate / 4, kRate,
                     kRate, false, true});
    // "fLaC" and the stream information block: a header promising a second of sound, and nothing else.
    writeBytes(folder / "header only.flac", flac.substr(0, 42));
    songs.push_back(junk("header only.flac", "a FLAC header without audio"));

    if (!writeGreyMovie((folder / "movie.ogg").string(), 32, 32, 10, {0, 64, 128, 192}))
        throw std::runtime_error("cannot write movie.ogg");
    songs.push_back(junk("movie.ogg", "an Ogg file holding only a Theora video stream"));
    writeBytes(folder / "garbage page.ogg", "OggS" + randomBytes(8192, 3));
    songs.push_back(junk("garbage page.ogg", "an Ogg capture pattern followed by noise"));

    fixtures::writeSoundFile(folder / "whole.opus", fixtures::tone(48000, 2, 48000, 440.0, 0.3),
                             SF_FORMAT_OGG | SF_FORMAT_OPUS);
    const std::string opus = fixtures::readBytes(folder / "whole.opus");
    fs::remove(folder / "whole.opus");
    // OpusHead: magic (8), version, channel count, pre-skip, rate, gain, mapping family.
    writeBytes(folder / "no channels.opus",
               editFirstOggPage(opus, [](std::string& head) { head.at(9) = 0; }));
    songs.push_back(junk("no channels.opus", "an Opus header announcing no channels"));
    writeBytes(folder / "unknown mapping.opus", editFirstOggPage(opus, [](std::string& head) {
                   head.at(9) = 8;
                   head.at(18) = static_cast<char>(200);
               }));
    songs.push_back(junk("unknown mapping.opus", "an Opus header with eight channels in an unknown layout"));
    writeBytes(folder / "cut header.opus", opus.substr(0, 40));
    songs.push_back(junk("cut header.opus", "an Opus file cut off inside its header"));

    // WAV sizes: data chunk size at byte 40, RIFF size at byte 4.
    fixtures::writeWav(folder / "whole.wav", fixtures::tone(22050, 2, 22050, 440.0, 0.3));
    const std::string wav = fixtures::readBytes(folder / "whole.wav");
    fs::remove(folder / "whole.wav");
    std::string lying = wav;
    putLittleEndian32(lying, 40, 0x7FFFFF00u);
    writeBytes(folder / "long data.wav", lying);
    songs.push_back(song("long data.wav", "a WAV whose data chunk claims 2 GiB", 22050, 22050, false));
    songs.back().damaged = true;
    lying = wav;
    putLittleEndian32(lying, 4, 20);
    writeBytes(folder / "short riff.wav", lying);
    songs.push_back(song("short riff.wav", "a WAV whose RIFF size is far too small", 22050, 22050, false));
    putLittleEndian32(lying, 4, 0xFFFFFFF0u);
    putLittleEndian32(lying, 40, 0xFFFFFFF0u);
    writeBytes(folder / "both sizes.wav", lying);
    songs.push_back(
        song("both sizes.wav", "a WAV whose RIFF and data sizes both claim 4 GiB", 22050, 22050, false));
    songs.back().damaged = true;

    // Rates no mixer plays: a song at 1 Hz would take days to analyse, one far too fast overflows the
    // mixer's rate arithmetic.
    for (const auto& [name, rate] :
         {std::pair{"1 Hz.wav", 1}, std::pair{"1 MHz.wav", 1000000}, std::pair{"3 MHz.wav", 3000000}}) {
        fixtures::writeWav(folder / name, fixtures::tone(4096, 2, rate, 440.0, 0.3));
        songs.push_back(junk(name, std::string("a WAV at a sample rate of ") + name));
    }

    // Lengths no file of this size can hold, each in the field its format keeps it in: a header's claim
    // must never become an allocation.
    std::string endless = flac;
    // STREAMINFO's 36-bit total sample count: the low four bits of byte 21 and bytes 22 to 25.
    endless.at(21) = static_cast<char>(endless.at(21) | 0x0F);
    endless.replace(22, 4, 4, '\xFF');
    writeBytes(folder / "endless.flac", endless);
    songs.push_back(song("endless.flac", "a FLAC song claiming 2^36 - 1 samples", kRate, kRate, false));
    songs.back().damaged = true;
    fixtures::writeMp3(folder / "whole.mp3", second, 128, 9);
    writeBytes(folder / "endless.mp3",
               setInfoTagFrames(fixtures::readBytes(folder / "whole.mp3"), 0xFFFFFFFFu));
    fs::remove(folder / "whole.mp3");
    // Without a believable length the decoder keeps the encoder's padding: up to two frames more.
    songs.push_back({"endless.mp3", "an MP3 song whose info tag counts 2^32 - 1 frames", true, Decodes::yes,
                     kRate, kRate + 2 * 1152, kRate, false, true});
    fixtures::writeSoundFile(folder / "whole.ogg", second, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    writeBytes(folder / "endless.ogg",
               setLastOggGranule(fixtures::readBytes(folder / "whole.ogg"), std::uint64_t{1} << 62));
    fs::remove(folder / "whole.ogg");
    // Nor does the last page's position trim the final Vorbis block: up to a long block (2048) more.
    songs.push_back({"endless.ogg", "an Ogg Vorbis song whose last page ends at sample 2^62", true,
                     Decodes::yes, kRate, kRate + 2048, kRate, false});

    fixtures::Pcm silentChannels;
    silentChannels.channels = 0;
    silentChannels.samples.assign(4096, 1000);
    fixtures::writeWav(folder / "no channels.wav", silentChannels);
    songs.push_back(junk("no channels.wav", "a WAV of 0 channels"));
    fixtures::writeSoundFile(folder / "eight channels.flac", fixtures::tone(kRate, 8, kRate, 440.0, 0.3),
                             SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    songs.push_back(song("eight channels.flac", "an 8-channel FLAC song", kRate, kRate));
    fixtures::writeSoundFile(folder / "eight channels.ogg", fixtures::tone(kRate, 8, kRate, 440.0, 0.3),
                             SF_FORMAT_OGG | SF_FORMAT_VORBIS);
    songs.push_back(song("eight channels.ogg", "an 8-channel Ogg Vorbis song", kRate, kRate));
    fixtures::writeSoundFile(folder / "192 kHz.flac", fixtures::tone(192000, 2, 192000, 440.0, 0.3),
                             SF_FORMAT_FLAC | SF_FORMAT_PCM_24);
    songs.push_back(song("192 kHz.flac", "a 192 kHz FLAC song", 192000, 192000));
    for (const auto& [name, format] : {std::pair{"one sample.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16},
                                       std::pair{"one sample.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
                                       std::pair{"one sample.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS}}) {
        fixtures::writeSoundFile(folder / name, fixtures::tone(1, 2, kRate, 440.0, 0.3), format);
        songs.push_back(song(name, std::string("a song of one sample: ") + name, 1, kRate, false));
    }
    return songs;
}

void makeEmptyFlacFiles(const fs::path& folder, int count)
{
    fs::create_directories(folder);
    for (int i = 0; i < count; ++i)
        writeBytes(folder / (std::to_string(i) + ".flac"), "");
}

std::vector<HostileSong> makeHostileSongs(const fs::path& gameFolder)
{
    const fs::path folder = gameFolder / "PlayList";
    fs::create_directories(folder);
    std::vector<HostileSong> songs;
    const auto mp3 = [&](const std::string& name, const fixtures::Pcm& pcm, int kbps = 64) {
        fixtures::writeMp3(folder / name, pcm, kbps, 9);
    };

    // Plain songs of the shapes players have: stereo, mono, low and high rates, a blip.
    mp3("plain.mp3", fixtures::tone(kRate, 2, kRate, 440.0, 0.3));
    songs.push_back(song("plain.mp3", "a plain one-second song", kRate, kRate));
    mp3("mono.mp3", fixtures::tone(kRate, 1, kRate, 440.0, 0.3));
    songs.push_back(song("mono.mp3", "a mono song", kRate, kRate));
    mp3("8 kHz.mp3", fixtures::tone(8000, 2, 8000, 440.0, 0.3), 32);
    songs.push_back(song("8 kHz.mp3", "an 8 kHz song", 8000, 8000));
    mp3("48 kHz.mp3", fixtures::tone(48000, 2, 48000, 440.0, 0.3));
    songs.push_back(song("48 kHz.mp3", "a 48 kHz song", 48000, 48000));
    mp3("blip.mp3", fixtures::tone(132, 2, kRate, 440.0, 0.3));
    songs.push_back(song("blip.mp3", "a song of 3 ms", 132, kRate, false));

    // An hour long, made cheaply: one second encoded without an info tag, joined end to end.
    const fs::path second = gameFolder / "second.mp3";
    fixtures::writeMp3(second, fixtures::tone(kLongRate, 1, kLongRate, 440.0, 0.3), 8, 9, false);
    const std::string secondBytes = fixtures::readBytes(second);
    fs::remove(second);
    {
        std::ofstream out(folder / "long.mp3", std::ios::binary);
        for (int i = 0; i < kLongSeconds; ++i)
            out.write(secondBytes.data(), static_cast<std::streamsize>(secondBytes.size()));
    }
    songs.push_back({"long.mp3", "an hour-long song", true, Decodes::yes, 1LL * kLongSeconds * kLongRate,
                     kLongSeconds * (kLongRate + kLongSlack), kLongRate, true});

    // Files that are songs only by name, or only in part.
    const std::string plain = fixtures::readBytes(folder / "plain.mp3");
    writeBytes(folder / "zero bytes.mp3", "");
    songs.push_back(junk("zero bytes.mp3", "an empty file"));
    writeBytes(folder / "truncated.mp3", plain.substr(0, plain.size() * 3 / 5 + 1));
    songs.push_back({"truncated.mp3", "a song cut off mid-frame", true, Decodes::yes, kRate / 4, kRate, kRate,
                     false, true});
    writeBytes(folder / "header only.mp3", plain.substr(0, 3));
    songs.push_back(junk("header only.mp3", "the first bytes of a frame header"));
    writeBytes(folder / "random bytes.mp3", randomBytes(64 * 1024, 1));
    songs.push_back(junk("random bytes.mp3", "noise named like a song", Decodes::either));
    writeBytes(folder / "tags only.mp3", id3Tag(4096) + id3v1Tag());
    songs.push_back(junk("tags only.mp3", "ID3 tags and no audio"));
    writeBytes(folder / "huge tag.mp3", id3Tag(16 * 1024 * 1024) + plain + id3v1Tag());
    songs.push_back(song("huge tag.mp3", "a song behind a 16 MiB ID3 tag", kRate, kRate));
    writeBytes(folder / "lying tag.mp3", id3Header(0x0FFFFFFF) + randomBytes(1024, 2));
    songs.push_back(junk("lying tag.mp3", "an ID3 tag announcing 256 MiB in a 1 KiB file"));
    fixtures::writeWav(folder / "wave.mp3", fixtures::tone(22050, 2, 22050, 440.0, 0.3));
    songs.push_back(song("wave.mp3", "a WAV file named like a song", 22050, 22050, false));
    if (!writePng((folder / "picture.mp3").string(), 64, 64,
                  [](int x, int y) { return 0xFF000000u | static_cast<std::uint32_t>(x * 4099 + y * 97); }))
        throw std::runtime_error("cannot write picture.mp3");
    songs.push_back(junk("picture.mp3", "a PNG picture named like a song"));

    // Names that break careless code: format directives, quotes, control characters, 255 bytes, bytes
    // that are not UTF-8, letters no ANSI code page holds, and nothing before the extension.
    std::vector<std::pair<std::string, std::string>> names{
        {"%s%n%x%p%%.mp3", "printf directives"},
        {std::string(251, 'a') + ".mp3", "255 bytes"},
        {"曲 노래 🎵.mp3", "Japanese, Hangul and an emoji, outside any ANSI code page"},
        {".mp3", "an empty name"},
    };
#ifdef _WIN32
    // Windows refuses '"' in a name: the other quotes and the spaces stay.
    names.emplace_back("quote ' ` and  two  spaces .mp3", "quotes and spaces");
    // Left out on Windows: control characters, which it refuses in names; and the four names that are not
    // UTF-8, as Windows keeps names in UTF-16, where no such bytes can be.
#else
    names.emplace_back("quote \" ' ` and  two  spaces .mp3", "quotes and spaces");
    names.insert(names.end(), {
                                  {"line\nbreak\tand tab.mp3", "control characters"},
                                  {std::string(251, '\xff') + ".mp3", "255 bytes that are not UTF-8"},
                                  {"\xff\xfe bad bytes.mp3", "bytes that are not UTF-8"},
                                  {"\xc0\xaf overlong.mp3", "an overlong UTF-8 sequence"},
                                  {"cut \xe3\x81.mp3", "a UTF-8 sequence cut short"},
                              });
#endif
    for (const auto& [name, what] : names) {
        fs::copy_file(folder / "plain.mp3", folder / platform::PathFromUtf8(name));
        songs.push_back(song(name, "a song named with " + what, kRate, kRate));
    }

    // A path past the 260 characters (MAX_PATH) where Windows stops a path unless it is in its extended
    // form or long paths are enabled, four folders down.
    std::string deep;
    for (int level = 1; level <= 4; ++level) {
        deep += "level " + std::to_string(level) + " " + std::string(60, 'f') + "/";
        fs::create_directory(literalPath(folder / deep));
    }
    deep += "deep.mp3";
    fs::copy_file(folder / "plain.mp3", literalPath(folder / deep));
    songs.push_back(song(deep, "a song at a path of more than 260 characters", kRate, kRate));

    // Names Windows keeps for devices, whatever the extension: opened by their plain path they reach the
    // console and the auxiliary (serial) port, never the file, and a read from the console waits for a key.
    writeBytes(literalPath(folder / "CON.mp3"), plain);
    songs.push_back(song("CON.mp3", "a song named as the console device", kRate, kRate));
    const fs::path flac = gameFolder / "flac.flac";
    fixtures::writeSoundFile(flac, fixtures::tone(kRate, 2, kRate, 440.0, 0.3),
                             SF_FORMAT_FLAC | SF_FORMAT_PCM_16);
    writeBytes(literalPath(folder / "aux.flac"), fixtures::readBytes(flac));
    fs::remove(flac);
    songs.push_back(song("aux.flac", "a song named as the auxiliary device", kRate, kRate, false));

    // A folder the game may read and not write: on Windows, the read-only attribute.
    fs::create_directory(folder / kReadOnlyFolder);
    fs::copy_file(folder / "plain.mp3", folder / kReadOnlyFolder / "kept.mp3");
    fs::permissions(folder / kReadOnlyFolder, kWriteBits, fs::perm_options::remove);
    songs.push_back(
        song(std::string(kReadOnlyFolder) + "/kept.mp3", "a song in a read-only folder", kRate, kRate));

    // Things that are not plain files.
    fs::create_directory(folder / "album.mp3");
    fs::copy_file(folder / "plain.mp3", folder / "album.mp3" / "inside.mp3");
    songs.push_back(unlisted("album.mp3", "a folder named like a song"));
    // Subfolders are read.
    songs.push_back(song("album.mp3/inside.mp3", "a song in a subfolder", kRate, kRate));
    // Left out on Windows, where none of these can be made:
    //   the links: MinGW's std::filesystem makes no symbolic links (and Windows lets few accounts make them);
    //   zeros.mp3 and noise.mp3: Windows has no device files to link to;
    //   pipe.mp3: Windows keeps its named pipes under \\.\pipe\, never in a folder;
    //   locked.mp3: Windows has no read permission bit, and permissions() only sets the read-only attribute.
#ifndef _WIN32
    // A link to a song or folder already reached lists nothing more.
    fs::create_symlink("plain.mp3", folder / "link.mp3");
    songs.push_back(unlisted("link.mp3", "a link to a song listed under its own name"));
    fs::create_directory_symlink("album.mp3", folder / "folder link.mp3");
    songs.push_back(unlisted("folder link.mp3", "a link to a folder"));
    // Links to nothing, to themselves and out of the folder, and what is not a plain file, are no songs.
    fs::create_symlink("missing target.mp3", folder / "dangling.mp3");
    songs.push_back(unlisted("dangling.mp3", "a link to nothing"));
    fs::create_symlink("loop.mp3", folder / "loop.mp3");
    songs.push_back(unlisted("loop.mp3", "a link to itself"));
    fs::create_symlink("/dev/zero", folder / "zeros.mp3");
    songs.push_back(unlisted("zeros.mp3", "a link to an endless device of zeros"));
    fs::create_symlink("/dev/urandom", folder / "noise.mp3");
    songs.push_back(unlisted("noise.mp3", "a link to an endless device of noise"));
    if (::mkfifo((folder / "pipe.mp3").c_str(), 0644) != 0)
        throw std::runtime_error("cannot make pipe.mp3");
    songs.push_back(unlisted("pipe.mp3", "a named pipe nobody writes to"));

    // Unreadable, unless the tests run as root, which reads it all the same.
    fs::copy_file(folder / "plain.mp3", folder / "locked.mp3");
    fs::permissions(folder / "locked.mp3", fs::perms::none);
    if (::access((folder / "locked.mp3").c_str(), R_OK) == 0)
        songs.push_back(song("locked.mp3", "a song without read permission, read as root", kRate, kRate));
    else
        songs.push_back(junk("locked.mp3", "a song without read permission"));
#else
    // Held open by another program that shares it with nobody, as a player or a download may. Linux has no
    // lock that stops another program reading a file.
    fs::copy_file(folder / "plain.mp3", folder / "in use.mp3");
    inUse = ::CreateFileW((folder / "in use.mp3").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (inUse == INVALID_HANDLE_VALUE)
        throw std::runtime_error("cannot hold in use.mp3 open");
    songs.push_back(junk("in use.mp3", "a song another program holds open without sharing"));
#endif

    // Files the pattern must not match.
    writeBytes(folder / "notes.txt", "not a song");
    songs.push_back(unlisted("notes.txt", "a text file"));
    fs::copy_file(folder / "plain.mp3", folder / "song.mp3.part");
    songs.push_back(unlisted("song.mp3.part", "a half-downloaded song"));
    return songs;
}

void removeHostileSongs(const fs::path& gameFolder)
{
#ifdef _WIN32
    if (inUse != INVALID_HANDLE_VALUE)
        ::CloseHandle(inUse);
    inUse = INVALID_HANDLE_VALUE;
#endif
    std::error_code ignored;
    fs::permissions(gameFolder / "PlayList" / kReadOnlyFolder, kWriteBits, fs::perm_options::add, ignored);
    fs::remove_all(literalPath(gameFolder), ignored);
}

fs::path literalPath(const fs::path& path)
{
    return platform::PathFromUtf8(platform::SystemPath(platform::Utf8FromPath(path)));
}

Watchdog::Watchdog(std::string what, std::chrono::seconds limit)
{
    thread_ = std::thread([this, what = std::move(what), limit] {
        std::unique_lock lock(mutex_);
        if (!done_.wait_for(lock, limit, [this] { return finished_; })) {
            std::fprintf(stderr, "HANG: %s took longer than %lld s\n", what.c_str(),
                         static_cast<long long>(limit.count()));
            std::fflush(stderr);
            std::_Exit(1);
        }
    });
}

Watchdog::~Watchdog()
{
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
    }
    done_.notify_all();
    thread_.join();
}

} // namespace testsupport
