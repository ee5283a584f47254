#pragma once

#include <memory>

#include "platform/audio/AudioBuffer.h"

namespace platform
{

struct MixerSound;

// The handle tables of sounds and soft sounds. Indices are never reused, so a stale handle names
// nothing rather than a newer object. Called from the game thread only.
int registerSound(std::shared_ptr<const AudioBuffer> buffer, int bufferNum);
// Null for a bad or deleted handle.
MixerSound* findSound(int handle);
bool releaseSound(int handle);

int registerSoftSound(std::shared_ptr<const AudioBuffer> buffer);
// A soft sound handle whose samples are still being decoded; findSoftSound does not see it until
// completeSoftSound gives it its buffer (a null buffer releases it).
int reserveSoftSound();
void completeSoftSound(int handle, std::shared_ptr<const AudioBuffer> buffer);
// Null for a bad, deleted or still reserved handle. A handle whose decode is still running is waited for.
const std::shared_ptr<const AudioBuffer>* findSoftSound(int handle);
bool releaseSoftSound(int handle);
// Waits for the worker decoding the handle's samples, if any, and completes the handle with them.
void settleSoftSound(int handle);

// Every sound and soft sound, at shutdown.
void releaseAllAudioHandles();

} // namespace platform
