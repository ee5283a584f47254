#include "platform/audio/AudioStream.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/audio/internal/Mp3Decoder.h"
#include "platform/audio/internal/SndfileDecoder.h"
#include "platform/system/Files.h"

namespace platform {

namespace {

// The decoder for a file, and the container its first bytes name ("" for MPEG audio).
struct Container {
    bool sndfile = false;
    const char* name = "";
};

bool startsWith(const unsigned char* bytes, std::size_t count, const char* magic)
{
    const std::size_t length = std::strlen(magic);
    return count >= length && std::memcmp(bytes, magic, length) == 0;
}

// The container by its first bytes, looking past an ID3v2 tag (which some FLAC files carry too). Anything
// that is not a RIFF, RF64, FLAC or Ogg file goes to the MPEG decoder, which finds frames after junk.
Container containerOf(std::FILE* file)
{
    unsigned char head[10] = {};
    std::size_t count = std::fread(head, 1, sizeof head, file);
    if (startsWith(head, count, "ID3") && count == sizeof head) {
        const long size =
            (head[6] & 0x7F) << 21 | (head[7] & 0x7F) << 14 | (head[8] & 0x7F) << 7 | (head[9] & 0x7F);
        const long footer = (head[5] & 0x10) ? 10 : 0;
        count = std::fseek(file, 10 + size + footer, SEEK_SET) == 0 ? std::fread(head, 1, 4, file) : 0;
    }
    const std::pair<const char*, const char*> magics[] = {
        {"RIFF", "WAV"}, {"RIFX", "WAV"}, {"RF64", "WAV"}, {"fLaC", "FLAC"}, {"OggS", "Ogg"}};
    for (const auto& [magic, name] : magics) {
        if (startsWith(head, count, magic))
            return {true, name};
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

std::unique_ptr<AudioStream> open(const std::string& resolvedPath, std::string& reason)
{
    // Plain files only: opening a pipe blocks for good, and a device can stream without end.
    const std::int64_t size = FileRead_size(resolvedPath);
    if (size <= 0) {
        std::error_code ignored;
        reason = size == 0                                        ? "empty file"
                 : std::filesystem::exists(resolvedPath, ignored) ? "not a plain file"
                                                                  : "no such file";
        return nullptr;
    }
    std::FILE* file = std::fopen(resolvedPath.c_str(), "rb");
    if (!file) {
        reason = phrase(std::error_code(errno, std::generic_category()).message());
        return nullptr;
    }
    const Container container = containerOf(file);
    std::fclose(file);
    std::unique_ptr<AudioStream> stream;
    if (container.sndfile) {
        stream = SndfileStream::open(resolvedPath, &reason);
        if (!stream)
            reason = std::string(container.name) + ": " + phrase(reason);
    } else {
        stream = Mp3Stream::open(resolvedPath);
        if (!stream)
            reason = "not a known audio format (no MPEG audio found)";
    }
    if (stream && (stream->sampleRate() < kLowestSampleRate || stream->sampleRate() > kHighestSampleRate)) {
        reason = "sample rate " + std::to_string(stream->sampleRate()) + " Hz out of range";
        return nullptr;
    }
    return stream;
}

} // namespace

std::unique_ptr<AudioStream> openAudioStream(const std::string& resolvedPath, std::string* reason)
{
    std::string why;
    auto stream = open(resolvedPath, why);
    if (reason)
        *reason = why;
    return stream;
}

AudioFileInfo probeAudioFile(std::string_view path)
{
    AudioFileInfo info;
    const auto stream = openAudioStream(ResolvePath(path), &info.reason);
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
