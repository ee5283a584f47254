#pragma once

#include <span>

// What the mixer produced, for tests and tools that check what would have been heard.
namespace platform {

// The interleaved stereo samples (-1..1) mixed by the last headless frame advance; empty before one.
std::span<const float> LastMixedSamples();

} // namespace platform
