/*
 * Loads a WAV file through SDL, converts a working copy in place and copies the result into a
 * shared buffer. A failed load or conversion, or an empty result, gives null.
 */
#include "platform/audio/WavDecoder.h"

#include <SDL.h>

#include <cstring>

namespace platform {

std::shared_ptr<AudioBuffer> decodeWavFile(const std::string& resolvedPath)
{
    SDL_AudioSpec fileFormat{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(resolvedPath.c_str(), &fileFormat, &data, &length))
        return nullptr;

    // The rate stays as it is: the mixer resamples, and positions count the file's own samples.
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, fileFormat.format, fileFormat.channels, fileFormat.freq, AUDIO_S16SYS, 2,
                          fileFormat.freq) < 0) {
        SDL_FreeWAV(data);
        return nullptr;
    }
    // Conversion happens in place, so the buffer must hold the grown data: 8-bit mono becomes four
    // times as long.
    std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult));
    std::memcpy(work.data(), data, length);
    SDL_FreeWAV(data);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0)
        return nullptr;
    // len_cvt is only filled in by SDL_ConvertAudio, which is skipped when nothing needs
    // converting.
    const int converted = cvt.needed ? cvt.len_cvt : cvt.len;

    auto buffer = std::make_shared<AudioBuffer>();
    buffer->sampleRate = fileFormat.freq;
    // Rounds down to whole stereo frames: 10 bytes make 5 samples, of which 4 are kept.
    buffer->samples.resize(static_cast<std::size_t>(converted) / sizeof(std::int16_t) / 2 * 2);
    std::memcpy(buffer->samples.data(), work.data(), buffer->samples.size() * sizeof(std::int16_t));
    if (buffer->samples.empty() || buffer->sampleRate <= 0)
        return nullptr;
    return buffer;
}

} // namespace platform
