#pragma once

// The audio service's face to the frame core.
namespace platform::internal {

// Headless opens no device; the mixer then advances only through audioAdvanceFrame.
bool audioInit(bool headless);
void audioShutdown();
// Mixes exactly one frame (1/60 s) of samples into nowhere; headless only.
void audioAdvanceFrame();

} // namespace platform::internal
