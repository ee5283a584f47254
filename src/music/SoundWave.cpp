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
    // A NaN never compares greater, so it breaks a run like an equal value does.
    for (int i = 0; i < kBinCount; ++i) {
        riseCount[i] = spectrum[i] > previous[i] ? riseCount[i] + 1 : 0;
        previous[i] = spectrum[i];
    }
    // A capture follows the bin's current run while it grows and stops on the first frame that does not
    // rise, leaving peakRise at the run's full length.
    for (int i = 0; i < kBinCount; ++i) {
        if (restartRequest[i] == 1) {
            peakRise[i] = 0;
            tracking[i] = 1;
            restartRequest[i] = 0;
        } else if (tracking[i] != 1) {
            continue;
        }
        if (peakRise[i] < riseCount[i])
            peakRise[i] = riseCount[i];
        else
            tracking[i] = 0;
    }
}
