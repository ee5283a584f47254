#include "music/SoundWave.h"

#include "music/NewMusic.h"
#include "platform/Sound.h"

// Every bin starts with a capture pending, so the first analysed frame starts one everywhere. The
// spectrum is cleared so that a song that never loads reads as silence.
SoundWave::SoundWave()
{
    riseCount.fill(0);
    spectrum.fill(0.0f);
    previous.fill(0.0f);
    peakRise.fill(0);
    tracking.fill(1);
    restartRequest.fill(1);
}

bool SoundWave::update()
{
    const NewMusic& music = NewMusic::getInstance();
    const long long position = platform::GetCurrentPositionSoundMem(music.soundHandle);
    platform::GetFFTVibrationSoftSound(music.softSoundHandle, -1, position, kBinCount, spectrum.data(),
                                       kBinCount);
    analyseSpectrum();
    return true;
}

void SoundWave::analyseSpectrum()
{
    // Both passes are written without branches so that the compiler runs them over several bins at once.
    // A NaN never compares greater, so it breaks a run like an equal value does.
    for (int i = 0; i < kBinCount; ++i)
        riseCount[i] = spectrum[i] > previous[i] ? riseCount[i] + 1 : 0;
    previous = spectrum;
    // A capture follows the bin's current run while it grows and stops on the first frame that does not
    // rise, leaving peakRise at the run's full length. A restart begins a capture from nothing; a bin that
    // is neither restarted nor tracking is left as it is.
    for (int i = 0; i < kBinCount; ++i) {
        const std::int32_t request = restartRequest[i];
        const std::int32_t tracked = tracking[i];
        const std::int32_t rise = riseCount[i];
        const std::int32_t restart = request == 1;
        const std::int32_t follow = restart | (tracked == 1);
        // Selections as arithmetic on 0 and 1: no branch for the compiler to keep.
        const std::int32_t peak = peakRise[i] * (1 - restart);
        const std::int32_t grows = peak < rise;
        peakRise[i] = peak + (follow & grows) * (rise - peak);
        tracking[i] = static_cast<std::uint8_t>(tracked + follow * (grows - tracked));
        restartRequest[i] = static_cast<std::uint8_t>(request * (1 - restart));
    }
}
