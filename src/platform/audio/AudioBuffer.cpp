#include "platform/audio/AudioBuffer.h"

#include <cstdio>
#include <cstring>

#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/WavDecoder.h"
#include "platform/system/Files.h"

namespace platform {

namespace {

bool startsWithRiff(const std::string& resolvedPath)
{
    std::FILE* file = std::fopen(resolvedPath.c_str(), "rb");
    if (!file)
        return false;
    char header[4] = {};
    const bool riff =
        std::fread(header, 1, sizeof header, file) == sizeof header && std::memcmp(header, "RIFF", 4) == 0;
    std::fclose(file);
    return riff;
}

} // namespace

std::shared_ptr<const AudioBuffer> decodeAudioFile(std::string_view path)
{
    const std::string resolved = ResolvePath(path);
    // Plain files only: reading a pipe blocks for good, and a device can stream without end.
    if (FileRead_size(resolved) < 0)
        return nullptr;
    if (startsWithRiff(resolved))
        return decodeWavFile(resolved);
    return decodeMp3File(resolved);
}

} // namespace platform
