#pragma once

#include <filesystem>

// The synthesised test song: 40 seconds of stereo MP3 at 44.1 kHz with one tone in each of the five
// spectrum bands (2.2, 6.6, 11.0, 15.4 and 19.8 kHz), each swelling and fading on a cycle of its own,
// so that every band rises and falls many times. Encoded once and cached beside the test executable.
std::filesystem::path energySongFile();
