#pragma once

#include <memory>
#include <string>

#include "platform/audio/AudioBuffer.h"

namespace platform {

// A whole WAV file converted to 16-bit stereo at its own rate; null when SDL cannot read it.
std::shared_ptr<AudioBuffer> decodeWavFile(const std::string& resolvedPath);

} // namespace platform
