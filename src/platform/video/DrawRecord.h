#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A recorder of draw calls: each call with its arguments and the blend and draw mode in force, so that
// drawing order and placement can be checked without pixels.
namespace platform
{

struct DrawCall {
    std::string operation;    // the name of the call, e.g. "DrawRotaGraphF"
    std::vector<double> args; // numeric arguments in the order of the call
    std::string text;         // the text drawn, for text calls
    int handle = -1;          // the graph or font handle drawn with
    int blendMode = 0;
    int blendParam = 0;
    int drawMode = 0;
    bool masked = false; // a mask screen was in use
    // Text calls only: the colours passed and the font drawn with (for calls on the default font, its size
    // and type as set then; for calls with a handle, the handle's).
    unsigned int colour = 0;
    unsigned int edgeColour = 0;
    int fontSize = 0;  // 0 for calls that draw no text
    int fontType = -1; // a DX_FONTTYPE_ value; -1 for calls that draw no text
};

void StartDrawRecording();
void StopDrawRecording();
// Calls recorded since recording started or was last cleared.
const std::vector<DrawCall>& RecordedDrawCalls();
void ClearRecordedDrawCalls();

// Reads back the back buffer as 0xAARRGGBB pixels, 1280 x 960 (for tests).
std::vector<unsigned int> ReadBackBuffer();
// The same into pixels, which keeps its storage from one frame to the next; false when nothing could be read.
bool ReadBackBuffer(std::vector<std::uint32_t>& pixels);
// Writes the back buffer as a PNG file; 0 on success.
int SaveBackBufferPng(const std::string& path);

} // namespace platform
