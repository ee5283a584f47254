#pragma once

#include "platform/system/Runtime.h"

// The audio service's face to the frame core.
namespace platform::internal
{

// Headless opens no device; the mixer then advances only through audioAdvanceFrame, and what it mixes
// goes to options.audioOutputPath when one is given.
bool audioInit(const RunOptions& options);
// Stops the sound and completes the audio output file.
void audioShutdown();
// Mixes exactly one frame (1/60 s) of samples into nowhere; headless only.
void audioAdvanceFrame();
// Frames handed to the device and not yet played, estimated from the time since its last request for
// samples; 0 headless or without a device.
int deviceQueuedFrames();

} // namespace platform::internal
