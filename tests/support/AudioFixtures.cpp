/*
 * Synthesises 16-bit test audio, encodes it to disk in several formats, and gives tests a scratch
 * folder and a temporary working directory that clean up after themselves. The generators return a
 * Pcm, which the writers take along with a path: WAV is put together by hand, MP3 goes through
 * LAME, and other formats go through libsndfile's open, write in pieces, close. Folders that
 * cannot be deleted when their TempFolder ends go into a process-wide list, which a handler
 * registered by the first TempFolder works through at exit.
 */
#include "support/AudioFixtures.h"

#include "platform/system/Utf8Path.h"

#include <lame/lame.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <random>
#include <stdexcept>

namespace fixtures
{

namespace
{

// Maps -1.0..1.0 to the 16-bit range, so 0.5 becomes 16384 and -1.0 becomes -32768.
std::int16_t toSample(double value)
{
    // The upper clamp stops one step short of 1.0 because 1.0 * 32768 does not fit in 16 bits;
    // full scale therefore comes out as 32767.
    return static_cast<std::int16_t>(std::lround(std::clamp(value, -1.0, 32767.0 / 32768.0) * 32768.0));
}

// Opens path for writing in format; throws when libsndfile refuses.
SNDFILE* openForWriting(const std::filesystem::path& path, int channels, int sampleRate, int format)
{
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = sampleRate;
    info.format = format;
    SNDFILE* file = sf_open(platform::Utf8FromPath(path).c_str(), SFM_WRITE, &info);
    // With no handle to ask, sf_strerror(nullptr) reports why the last open failed.
    if (!file)
        throw std::runtime_error("libsndfile cannot write " + platform::Utf8FromPath(path) + ": " +
                                 sf_strerror(nullptr));
    return file;
}

// Writes frames in pieces (libvorbis crashes on one write of minutes of samples) and finishes the file:
// closing writes FLAC's and Ogg's last blocks, so its answer counts too. Throws on any failure.
template <typename Sample, typename Write>
void writeAndClose(SNDFILE* file, const std::filesystem::path& path, const std::vector<Sample>& samples,
                   int channels, Write write)
{
    constexpr sf_count_t kPieceFrames = 8192;
    const auto frames = static_cast<sf_count_t>(samples.size()) / channels;
    bool complete = true;
    // 20000 frames go out as 8192, 8192 and 3616. A short write ends the loop early.
    for (sf_count_t at = 0; at < frames && complete; at += kPieceFrames) {
        const sf_count_t count = std::min(kPieceFrames, frames - at);
        // The pointer advances in samples while count is in frames, hence the factor of channels.
        complete = write(file, samples.data() + at * channels, count) == count;
    }
    // sf_close stands first in the condition so that it runs even after a short write; the other
    // way round, || would skip it and leave the file open.
    if (sf_close(file) != 0 || !complete)
        throw std::runtime_error("libsndfile failed writing " + platform::Utf8FromPath(path));
}

// Writes the value's bytes in memory order, which matches WAV's little-endian fields on a
// little-endian machine. Callers name T explicitly, since it alone fixes the width of the field.
template <typename T> void put(std::ofstream& out, T value)
{
    out.write(reinterpret_cast<const char*>(&value), sizeof value);
}

} // namespace

// The channel count travels as the length of the two vectors: two channels at 440 Hz become {440,
// 440}.
Pcm tone(std::int64_t frames, int channels, int sampleRate, double frequency, double amplitude)
{
    return tones(frames, sampleRate, std::vector<double>(static_cast<std::size_t>(channels), frequency),
                 std::vector<double>(static_cast<std::size_t>(channels), amplitude));
}

Pcm chords(int seconds, int sampleRate)
{
    Pcm pcm;
    pcm.sampleRate = sampleRate;
    pcm.samples.resize(static_cast<std::size_t>(sampleRate) * static_cast<std::size_t>(seconds) * 2);
    // The fixed seed makes repeated calls with the same arguments give the same samples.
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0.0, 0.02);
    const double notes[4][3] = {
        {220.0, 277.2, 329.6}, {196.0, 246.9, 293.7}, {174.6, 220.0, 261.6}, {164.8, 207.7, 246.9}};
    for (std::size_t i = 0; i < pcm.samples.size() / 2; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        double value = 0.0;
        // The index moves on every half second and wraps after four chords: t = 0.6 picks the
        // second, t = 2.1 the first again. Three notes of 0.15 peak at 0.45 at most, which leaves
        // the noise ample headroom without a clamp.
        for (double frequency : notes[static_cast<std::size_t>(t * 2) % 4])
            value += 0.15 * std::sin(2.0 * std::numbers::pi * frequency * t);
        // The noise is drawn anew for each channel, so left and right share the chord but are not
        // identical.
        for (std::size_t channel = 0; channel < 2; ++channel)
            pcm.samples[i * 2 + channel] =
                static_cast<std::int16_t>(std::lround((value + noise(random)) * 32767.0));
    }
    return pcm;
}

// The number of frequencies sets the channel count, so there must be at least one, and amplitudes
// needs at least as many entries.
Pcm tones(std::int64_t frames, int sampleRate, const std::vector<double>& frequencies,
          const std::vector<double>& amplitudes)
{
    Pcm pcm;
    pcm.channels = static_cast<int>(frequencies.size());
    pcm.sampleRate = sampleRate;
    pcm.samples.reserve(static_cast<std::size_t>(frames * pcm.channels));
    for (std::int64_t i = 0; i < frames; ++i) {
        for (int c = 0; c < pcm.channels; ++c) {
            // The phase is computed from i each time instead of being accumulated, so rounding
            // errors do not build up over long tones.
            const double phase = 2.0 * std::numbers::pi * frequencies[static_cast<std::size_t>(c)] *
                                 static_cast<double>(i) / sampleRate;
            pcm.samples.push_back(toSample(amplitudes[static_cast<std::size_t>(c)] * std::cos(phase)));
        }
    }
    return pcm;
}

void writeWav(const std::filesystem::path& path, const Pcm& pcm)
{
    std::ofstream out(path, std::ios::binary);
    // The size fields are 32 bits wide, so the sample data has to stay below 4 GiB.
    const auto dataBytes = static_cast<std::uint32_t>(pcm.samples.size() * sizeof(std::int16_t));
    out.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes: the 44-byte header minus 8 gives 36, plus
    // the data.
    put<std::uint32_t>(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put<std::uint32_t>(out, 16);
    put<std::uint16_t>(out, 1);
    put<std::uint16_t>(out, static_cast<std::uint16_t>(pcm.channels));
    put<std::uint32_t>(out, static_cast<std::uint32_t>(pcm.sampleRate));
    // Bytes per second, then bytes per frame: 44100 Hz stereo gives 176400 and 4.
    put<std::uint32_t>(out, static_cast<std::uint32_t>(pcm.sampleRate * pcm.channels * 2));
    put<std::uint16_t>(out, static_cast<std::uint16_t>(pcm.channels * 2));
    put<std::uint16_t>(out, 16);
    out.write("data", 4);
    put<std::uint32_t>(out, dataBytes);
    out.write(reinterpret_cast<const char*>(pcm.samples.data()), dataBytes);
    // A stream stays failed after its first error, so this one check also catches a failed open.
    if (!out)
        throw std::runtime_error("cannot write " + platform::Utf8FromPath(path));
}

void writeMp3(const std::filesystem::path& path, const Pcm& pcm, int bitrateKbps, int quality, bool infoTag)
{
    lame_global_flags* lame = lame_init();
    lame_set_num_channels(lame, pcm.channels);
    lame_set_in_samplerate(lame, pcm.sampleRate);
    // Equal input and output rates keep LAME from resampling. The settings must all be in place
    // before lame_init_params.
    lame_set_out_samplerate(lame, pcm.sampleRate);
    lame_set_mode(lame, pcm.channels == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(lame, bitrateKbps);
    lame_set_quality(lame, quality);
    lame_set_bWriteVbrTag(lame, infoTag ? 1 : 0);
    if (lame_init_params(lame) < 0) {
        lame_close(lame);
        throw std::runtime_error("LAME refused the parameters");
    }
    // Opened for reading as well as writing, because LAME reads back the start of the file when it
    // places the info tag.
    std::FILE* file = std::fopen(platform::Utf8FromPath(path).c_str(), "wb+");
    if (!file) {
        lame_close(lame);
        throw std::runtime_error("cannot write " + platform::Utf8FromPath(path));
    }
    constexpr int kChunk = 8192;
    // LAME's stated worst case for one call, 1.25 bytes per sample plus 7200: 17440 bytes for 8192
    // samples.
    std::vector<unsigned char> encoded(static_cast<std::size_t>(kChunk * 5 / 4 + 7200));
    const std::int64_t frames = pcm.frames();
    for (std::int64_t at = 0; at < frames; at += kChunk) {
        const int count = static_cast<int>(std::min<std::int64_t>(kChunk, frames - at));
        const std::int16_t* in = pcm.samples.data() + at * pcm.channels;
        // The interleaved call expects two channels, so mono uses the planar one with the same
        // pointer for left and right.
        const int bytes =
            pcm.channels == 1
                ? lame_encode_buffer(lame, in, in, count, encoded.data(), static_cast<int>(encoded.size()))
                : lame_encode_buffer_interleaved(lame, const_cast<short*>(in), count, encoded.data(),
                                                 static_cast<int>(encoded.size()));
        // A negative result is a LAME error code; the max keeps it from turning into a huge
        // unsigned length.
        std::fwrite(encoded.data(), 1, static_cast<std::size_t>(std::max(bytes, 0)), file);
    }
    // The encoder still holds samples after the last chunk. Flushing pads them into final frames,
    // and has to come before the tag, which describes the whole stream.
    const int tailBytes = lame_encode_flush(lame, encoded.data(), static_cast<int>(encoded.size()));
    std::fwrite(encoded.data(), 1, static_cast<std::size_t>(std::max(tailBytes, 0)), file);
    // The info tag (encoder delay and padding) goes into the first frame LAME reserved for it.
    if (infoTag)
        lame_mp3_tags_fid(lame, file);
    std::fclose(file);
    lame_close(lame);
}

// Binary mode keeps newline bytes from being translated on Windows.
void writeBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Stream buffer iterators take each byte as it is, whitespace included. A file that cannot be
// opened gives an empty string.
std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void cutShort(const std::filesystem::path& path, double fraction)
{
    const auto size = std::filesystem::file_size(path);
    // The new size is rounded down: half of 1001 bytes leaves 500.
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(static_cast<double>(size) * fraction));
}

void writeSoundFile(const std::filesystem::path& path, const Pcm& pcm, int format)
{
    std::vector<std::int32_t> wide(pcm.samples.size());
    // Moves each sample into the upper 16 bits, so -32768 becomes exactly the 32-bit minimum and
    // nothing overflows.
    std::transform(pcm.samples.begin(), pcm.samples.end(), wide.begin(),
                   [](std::int16_t sample) { return static_cast<std::int32_t>(sample) * 65536; });
    writeSoundFile(path, wide, pcm.channels, pcm.sampleRate, format);
}

void writeSoundFile(const std::filesystem::path& path, const std::vector<std::int32_t>& samples, int channels,
                    int sampleRate, int format)
{
    SNDFILE* file = openForWriting(path, channels, sampleRate, format);
    // Integers into float samples keep their scale unless asked: full scale must become 1.0.
    sf_command(file, SFC_SET_SCALE_INT_FLOAT_WRITE, nullptr, SF_TRUE);
    writeAndClose(file, path, samples, channels, sf_writef_int);
}

void writeSoundFile(const std::filesystem::path& path, const std::vector<float>& samples, int channels,
                    int sampleRate, int format)
{
    SNDFILE* file = openForWriting(path, channels, sampleRate, format);
    // No scale command is needed here, as the samples already have full scale at 1.0.
    writeAndClose(file, path, samples, channels, sf_writef_float);
}

namespace
{

// Removes the folder and everything in it, each folder listed once; true when it is gone. On Windows an
// entry the game still holds open is not removed, or (a folder it watches for changes) only marked for
// removal and listed until the game lets it go, which std::filesystem::remove_all would list again and
// again without end.
bool removeTree(const std::filesystem::path& folder)
{
    // Each call takes an error code instead of throwing, since this runs from a destructor and at
    // exit.
    std::error_code error;
    std::vector<std::filesystem::path> entries;
    // The entries are gathered first so that nothing is deleted while the folder is being
    // iterated.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    for (const std::filesystem::path& entry : entries) {
        // symlink_status does not follow links, so a link to a folder is removed as a link and its
        // target's contents stay.
        if (std::filesystem::is_directory(std::filesystem::symlink_status(entry, error))) {
            removeTree(entry);
        } else if (!std::filesystem::remove(entry, error)) {
            // Windows removes no read-only file, as Linux does in a folder that may be written.
            std::filesystem::permissions(entry, std::filesystem::perms::owner_write,
                                         std::filesystem::perm_options::add, error);
            std::filesystem::remove(entry, error);
        }
    }
    std::filesystem::remove(folder, error);
    // The answer comes from looking for the folder again. A failure deeper down shows here too,
    // because a folder that is not empty cannot be removed.
    return !std::filesystem::exists(std::filesystem::symlink_status(folder, error));
}

// Folders the game still held when their fixture ended: the song library watches the session's PlayList
// and the record store keeps its file open for the rest of the process. Tried again at exit, after the
// singletons made since the first fixture are gone; never destroyed, so that a fixture ending later still
// finds it.
std::vector<std::filesystem::path>& leftovers()
{
    static auto* const folders = new std::vector<std::filesystem::path>;
    return *folders;
}

void removeLeftovers()
{
    for (const std::filesystem::path& folder : leftovers())
        removeTree(folder);
}

} // namespace

TempFolder::TempFolder()
{
    // A static initialiser runs once, so the handler is registered once however many folders are
    // made. Exit handlers and static destructors run in reverse order, which puts this one after
    // those of statics constructed later.
    [[maybe_unused]] static const bool registered = std::atexit(removeLeftovers) == 0;
    std::random_device seed;
    std::mt19937_64 random(seed());
    path_ = std::filesystem::temp_directory_path() / ("ferionda-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder()
{
    if (!removeTree(path_))
        leftovers().push_back(path_);
}

// The old directory is saved before the switch. The setting belongs to the whole process, so these
// scopes must nest, and one that enters a TempFolder should end before that folder does.
WorkingDirectory::WorkingDirectory(const std::filesystem::path& folder)
    : previous_(std::filesystem::current_path())
{
    std::filesystem::current_path(folder);
}

WorkingDirectory::~WorkingDirectory()
{
    // Failing to switch back is ignored, because a destructor must not throw.
    std::error_code ignored;
    std::filesystem::current_path(previous_, ignored);
}

} // namespace fixtures
