#pragma once

#include <filesystem>

// The synthesised test song: 40 seconds of stereo MP3 at 44.1 kHz with one tone in each of the five
// spectrum bands (2.2, 6.6, 11.0, 15.4 and 19.8 kHz) that swell together every 7 seconds and fall silent
// in between, so every band rises and falls again and again. Encoded once and cached beside the test
// executable.
std::filesystem::path energySongFile();
