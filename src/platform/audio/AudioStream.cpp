#include "platform/audio/AudioStream.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "platform/audio/internal/CutShort.h"
#include "platform/audio/internal/Mp3Decoder.h"
#include "platform/audio/internal/OpusDecoder.h"
#include "platform/audio/internal/SndfileDecoder.h"
#include "platform/system/FileStatus.h"
#include "platform/system/Files.h"
#include "platform/system/SharedRead.h"
#include "platform/system/Utf8Path.h"

namespace platform
{

namespace
{

// The decoder for a file: libmpg123 for MPEG audio, libopusfile for Ogg Opus, libsndfile for the rest.
enum class Decoder { mpeg, sndfile, opus };

// The decoder for a file, the container its first bytes name ("" for MPEG audio), and how that container
// marks where its samples end (none for FLAC and MPEG audio, whose ends only the decoder finds).
struct Container {
    Decoder decoder = Decoder::mpeg;
    const char* name = "";
    std::optional<Framing> framing;
};

bool startsWith(const unsigned char* bytes, std::size_t count, const char* magic)
{
    const std::size_t length = std::strlen(magic);
    return count >= length && std::memcmp(bytes, magic, length) == 0;
}

// Whether the Ogg page at `at` opens with an Opus header packet (after its 27-byte header and its segment
// table).
bool opensWithOpusHead(std::FILE* file, long at)
{
    constexpr long kSegmentCount = 26;
    unsigned char segments = 0;
    unsigned char magic[8] = {};
    return std::fseek(file, at + kSegmentCount, SEEK_SET) == 0 && std::fread(&segments, 1, 1, file) == 1 &&
           std::fseek(file, at + kSegmentCount + 1 + segments, SEEK_SET) == 0 &&
           std::fread(magic, 1, sizeof magic, file) == sizeof magic &&
           startsWith(magic, sizeof magic, "OpusHead");
}

// The container by its first bytes, looking past an ID3v2 tag (which some FLAC files carry too). Anything
// that is not a RIFF, RF64, FLAC or Ogg file goes to the MPEG decoder, which finds frames after junk.
Container containerOf(std::FILE* file)
{
    unsigned char head[10] = {};
    std::size_t count = std::fread(head, 1, sizeof head, file);
    long start = 0;
    if (startsWith(head, count, "ID3") && count == sizeof head) {
        const long size =
            (head[6] & 0x7F) << 21 | (head[7] & 0x7F) << 14 | (head[8] & 0x7F) << 7 | (head[9] & 0x7F);
        const long footer = (head[5] & 0x10) ? 10 : 0;
        start = 10 + size + footer;
        count = std::fseek(file, start, SEEK_SET) == 0 ? std::fread(head, 1, 4, file) : 0;
    }
    struct Magic {
        const char* bytes;
        Container container;
    };
    const Magic magics[] = {{"RIFF", {Decoder::sndfile, "WAV", Framing::riff}},
                            {"RIFX", {Decoder::sndfile, "WAV", Framing::riff}},
                            {"RF64", {Decoder::sndfile, "WAV", std::nullopt}},
                            {"fLaC", {Decoder::sndfile, "FLAC", std::nullopt}},
                            {"OggS", {Decoder::sndfile, "Ogg", Framing::ogg}}};
    for (const Magic& magic : magics) {
        if (!startsWith(head, count, magic.bytes))
            continue;
        if (magic.container.framing == Framing::ogg && opensWithOpusHead(file, start))
            return {Decoder::opus, "Opus", Framing::ogg};
        return magic.container;
    }
    return {};
}

// A library's message as a phrase of a reason: "Permission denied" -> "permission denied".
std::string phrase(std::string message)
{
    if (!message.empty())
        message[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(message[0])));
    return message;
}

// Refuses the file, saying why.
std::nullptr_t refuse(AudioFileInfo& why, AudioRefusal refusal, std::string reason)
{
    why.refusal = refusal;
    why.reason = std::move(reason);
    return nullptr;
}

bool notPermitted(int error)
{
    return error == EACCES || error == EPERM;
}

std::unique_ptr<AudioStream> open(const std::string& resolvedPath, AudioFileInfo& why)
{
    // Plain files only: opening a pipe blocks for good, and a device can stream without end.
    const std::int64_t size = FileRead_size(resolvedPath);
    if (size == 0)
        return refuse(why, AudioRefusal::empty, "empty file");
    const std::string systemPath = SystemPath(resolvedPath);
    if (size < 0) {
        std::error_code error;
        const auto status = std::filesystem::status(PathFromUtf8(systemPath), error);
        if (notPermitted(error.value()))
            return refuse(why, AudioRefusal::notPermitted, phrase(error.message()));
        return std::filesystem::exists(status) ? refuse(why, AudioRefusal::notPlainFile, "not a plain file")
                                               : refuse(why, AudioRefusal::missing, "no such file");
    }
    std::FILE* file = OpenSharedStream(systemPath);
    if (!file) {
        const int error = errno;
        if (error == EBUSY)
            return refuse(why, AudioRefusal::inUse, "in use by another program");
        return refuse(why, notPermitted(error) ? AudioRefusal::notPermitted : AudioRefusal::undecodable,
                      phrase(std::error_code(error, std::generic_category()).message()));
    }
    const Container container = containerOf(file);
    const bool cutShort = container.framing && endsBeforeItsFraming(file, size, *container.framing);
    std::fclose(file);
    std::unique_ptr<AudioStream> stream;
    if (container.decoder == Decoder::mpeg) {
        stream = Mp3Stream::open(systemPath);
        if (!stream)
            return refuse(why, AudioRefusal::undecodable, "not a known audio format (no MPEG audio found)");
    } else {
        std::string reason;
        if (container.decoder == Decoder::opus)
            stream = OpusStream::open(systemPath, &reason);
        else
            stream = SndfileStream::open(systemPath, &reason);
        if (!stream)
            return refuse(why, AudioRefusal::undecodable,
                          std::string(container.name) + ": " + phrase(reason));
    }
    why.sampleRate = stream->sampleRate();
    if (!playableSampleRate(stream->sampleRate()))
        return refuse(why, AudioRefusal::sampleRate,
                      "sample rate " + std::to_string(stream->sampleRate()) + " Hz out of range");
    if (cutShort)
        stream->noteDamage(AudioDamage::cutShort);
    return stream;
}

} // namespace

std::unique_ptr<AudioStream> openAudioStream(const std::string& resolvedPath, std::string* reason)
{
    AudioFileInfo why;
    auto stream = open(resolvedPath, why);
    if (reason)
        *reason = why.reason;
    return stream;
}

AudioFileInfo probeAudioFile(std::string_view path)
{
    AudioFileInfo info;
    const auto stream = open(ResolvePath(path), info);
    if (!stream)
        return info;
    info.readable = true;
    info.format = stream->formatName();
    info.sampleRate = stream->sampleRate();
    info.channels = stream->fileChannels();
    info.frames = stream->frameCount();
    return info;
}

} // namespace platform
