#include "music/MusicManager.h"

#include "actor/Boss.h"
#include "actor/EnemyManager.h"
#include "music/NewMusic.h"
#include "music/SoundWave.h"
#include "platform/audio/Sound.h"

MusicManager::MusicManager(int musicNumber) : playCount(0), musicNumber(musicNumber)
{
    NewMusic::getInstance().loadMusic(musicNumber);
    soundWave = std::make_shared<SoundWave>();
}

MusicManager::~MusicManager() = default;

bool MusicManager::update(const EnemyManager& enemy, long long songPosition)
{
    if (!enemy.getBoss()->isAttacking())
        return true;
    // The song starts once, on the first attack frame, and loops from then on through every phase.
    if (playCount == 0) {
        platform::PlaySoundMem(NewMusic::getInstance().soundHandle, platform::DX_PLAYTYPE_LOOP, true);
        ++playCount;
    }
    soundWave->analyseAt(songPosition);
    return true;
}

void MusicManager::draw()
{
    soundWave->draw();
}
