#pragma once

#include <memory>

#include "platform/AudioBuffer.h"

namespace platform {

struct MixerSound;

// The handle tables of sounds and soft sounds. Indices are never reused, so a stale handle names
// nothing rather than a newer object. Called from the game thread only.
int registerSound(std::shared_ptr<const AudioBuffer> buffer, int bufferNum);
// Null for a bad or deleted handle.
MixerSound* findSound(int handle);
bool releaseSound(int handle);

int registerSoftSound(std::shared_ptr<const AudioBuffer> buffer);
// Null for a bad or deleted handle.
const std::shared_ptr<const AudioBuffer>* findSoftSound(int handle);
bool releaseSoftSound(int handle);

// Every sound and soft sound, at shutdown.
void releaseAllAudioHandles();

} // namespace platform
