/*
 * Loads the effect files while the single instance is being built, then hands out the firing
 * handles by a checked index.
 */
#include "resource/Sound.h"

#include "platform/audio/Sound.h"

namespace
{

// Three voices each, so up to three plays of one effect overlap.
int loadEffect(const char* path)
{
    return platform::LoadSoundMem(path, 3, -1);
}

} // namespace

Sound::Sound()
{
    shotSound = loadEffect("dat/sound/cshot.wav");
    deathSound = loadEffect("dat/sound/cdeath.wav");
    for (int band = 0; band < 5; ++band)
        firingSounds[static_cast<std::size_t>(band)] = loadEffect("dat/sound/taikofuti.mp3");
    firingSounds[5] = loadEffect("dat/sound/hit.wav");
}

int Sound::getFiringSound(int index) const
{
    // Tested before the cast below, because a negative index would become a huge unsigned one.
    if (index < 0 || index >= static_cast<int>(firingSounds.size()))
        return -1;
    return firingSounds[static_cast<std::size_t>(index)];
}
