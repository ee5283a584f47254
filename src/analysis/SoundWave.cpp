#include "analysis/SoundWave.h"

#include "platform/audio/Sound.h"

// Every bin starts with a capture pending, so the first analysed frame starts one everywhere. The
// spectrum is cleared so that a song that never loads reads as silence.
SoundWave::SoundWave(int soundHandle, int softSoundHandle)
    : soundHandle_(soundHandle), softSoundHandle_(softSoundHandle)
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
    analyseAt(platform::GetHeardPositionSoundMem(soundHandle_));
    return true;
}

void SoundWave::analyseAt(long long position)
{
    platform::GetFFTVibrationSoftSound(softSoundHandle_, -1, position, kBinCount, spectrum.data(), kBinCount);
    analyseSpectrum();
}

void SoundWave::analyseSpectrum()
{
    // Both passes are written without branches so that the compiler runs them over several bins at once.
    // A NaN never compares greater, so it breaks a run like an equal value does. The rise pass also keeps
    // this frame's spectrum as the next frame's previous one.
    for (int i = 0; i < kBinCount; ++i) {
        const float now = spectrum[i];
        riseCount[i] = now > previous[i] ? riseCount[i] + 1 : 0;
        previous[i] = now;
    }
    // A capture follows the bin's current run while it grows and stops on the first frame that does not
    // rise, leaving peakRise at the run's full length. A restart begins a capture from nothing; a bin that
    // is neither restarted nor tracking is left as it is. Every selection is a mask of all ones or all
    // zeros with every field widened to 32 bits, which vectorises without multiplies.
    for (int i = 0; i < kBinCount; ++i) {
        const std::int32_t request = restartRequest[i];
        const std::int32_t tracked = tracking[i];
        const std::int32_t rise = riseCount[i];
        const std::int32_t restart = request == 1 ? -1 : 0;
        const std::int32_t follow = restart | (tracked == 1 ? -1 : 0);
        const std::int32_t peak = peakRise[i] & ~restart;
        const std::int32_t grows = peak < rise ? -1 : 0;
        const std::int32_t extend = follow & grows;
        peakRise[i] = (rise & extend) | (peak & ~extend);
        tracking[i] = static_cast<std::uint8_t>((grows & follow & 1) | (tracked & ~follow));
        restartRequest[i] = static_cast<std::uint8_t>(request & ~restart);
    }
}
