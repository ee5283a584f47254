#include "music/MusicManager.h"

#include "analysis/SoundWave.h"
#include "platform/audio/Sound.h"

MusicManager::MusicManager(int songNumber, int soundHandle, int softSoundHandle)
    : playCount(0), musicNumber(songNumber), soundHandle_(soundHandle)
{
    soundWave = std::make_shared<SoundWave>(soundHandle, softSoundHandle);
}

MusicManager::~MusicManager() = default;

bool MusicManager::update(bool bossAttacking, long long songPosition)
{
    if (!bossAttacking)
        return true;
    // The song starts once, on the first attack frame, and loops from then on through every phase.
    if (playCount == 0) {
        platform::PlaySoundMem(soundHandle_, platform::DX_PLAYTYPE_LOOP, true);
        ++playCount;
    }
    soundWave->analyseAt(songPosition);
    return true;
}

void MusicManager::draw()
{
    soundWave->draw();
}
