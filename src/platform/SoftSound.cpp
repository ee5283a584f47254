/*
 * Keeps decoded audio behind integer handles, from which playable sounds can be made. The
 * functions that take a handle answer -1 when it names nothing.
 */
#include "platform/AudioHandles.h"
#include "platform/Sound.h"

namespace platform {

int LoadSoftSound(std::string_view path)
{
    return registerSoftSound(decodeAudioFile(path));
}

int LoadSoundMemFromSoftSound(int softSound, int bufferNum)
{
    const auto* buffer = findSoftSound(softSound);
    // Passes on the shared buffer, so the file is not decoded again.
    return buffer ? registerSound(*buffer, bufferNum) : -1;
}

int DeleteSoftSound(int softSound)
{
    return releaseSoftSound(softSound) ? 0 : -1;
}

long long GetSoftSoundSampleNum(int softSound)
{
    const auto* buffer = findSoftSound(softSound);
    return buffer ? (*buffer)->frames() : -1;
}

int GetSoftSoundFormat(int softSound, int* channels, int* bitsPerSample, int* samplesPerSec)
{
    const auto* buffer = findSoftSound(softSound);
    if (!buffer)
        return -1;
    // Null outputs are skipped. A mono source also reports 2 channels, as its buffer holds both.
    if (channels)
        *channels = 2;
    if (bitsPerSample)
        *bitsPerSample = 16;
    if (samplesPerSec)
        *samplesPerSec = (*buffer)->sampleRate;
    return 0;
}

} // namespace platform
