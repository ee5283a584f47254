// Fuzzes the song decode path with the input as a song file of any format (the decoder is chosen by its
// first bytes): decoded whole into memory, made playable, its spectrum taken and played looped, then
// auditioned on the music channel, all in headless mode.
// A decoded song must hold samples, keep its play position inside itself and give finite spectra.
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/audio/Sound.h"
#include "platform/frame/Frame.h"
#include "platform/system/Runtime.h"

namespace
{

constexpr int kWindow = 16384;

const std::string& songPath()
{
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("ferionda-decode-fuzz-" + std::to_string(::getpid()) + ".mp3"))
                                        .string();
    return path;
}

void checkSpectrum(int softSound, long long position)
{
    static std::vector<float> spectrum(kWindow);
    if (platform::GetFFTVibrationSoftSound(softSound, -1, position, kWindow, spectrum.data(), kWindow) != 0)
        std::abort();
    for (float value : spectrum) {
        if (!std::isfinite(value) || value < 0.0f)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    platform::RunOptions options;
    options.headless = true;
    platform::Configure(options);
    if (platform::Init() != 0)
        std::abort();
    std::atexit([] { std::remove(songPath().c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream out(songPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const int softSound = platform::LoadSoftSound(songPath());
    const int sound = platform::LoadSoundMemFromSoftSound(softSound, 3);
    if ((softSound == -1) != (sound == -1))
        std::abort();
    if (softSound != -1) {
        const long long frames = platform::GetSoftSoundSampleNum(softSound);
        if (frames <= 0)
            std::abort();
        checkSpectrum(softSound, 0);
        checkSpectrum(softSound, frames / 2);
        checkSpectrum(softSound, frames - 300);
        platform::PlaySoundMem(sound, platform::DX_PLAYTYPE_LOOP, true);
        for (int frame = 0; frame < 2; ++frame) {
            platform::ScreenFlip();
            const long long position = platform::GetCurrentPositionSoundMem(sound);
            if (position < 0 || position >= frames)
                std::abort();
        }
        platform::DeleteSoundMem(sound);
        platform::DeleteSoftSound(softSound);
    }
    platform::PlayMusic(songPath(), platform::DX_PLAYTYPE_BACK);
    platform::ScreenFlip();
    platform::StopMusic();
    return 0;
}
