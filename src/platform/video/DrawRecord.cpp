/*
 * Keeps a log of draw calls in one recorder shared by the whole process, and reads the back buffer
 * out as pixels or as a PNG. Drawing functions hand their arguments to recordDraw, which adds the
 * renderer's blend, draw mode and mask state at that moment. A call is kept only while recording
 * is on and not paused; starting and stopping leave earlier entries in place until they are
 * cleared.
 */
#include "platform/video/DrawRecord.h"

#include <SDL_image.h>

#include <type_traits>

#include "platform/video/Renderer.h"
#include "platform/video/VideoService.h"
#include "platform/video/internal/PictureFile.h"

namespace platform
{

namespace
{

struct Recorder {
    bool recording = false;
    bool paused = false;
    std::vector<DrawCall> calls;
};

Recorder& recorder()
{
    static Recorder instance;
    return instance;
}

} // namespace

void internal::recordDraw(const char* operation, std::initializer_list<double> args, int handle,
                          std::string_view text, const TextLook& look)
{
    Recorder& state = recorder();
    if (!state.recording || state.paused)
        return;
    const Renderer& renderer = activeRenderer();
    DrawCall call;
    call.operation = operation;
    call.args.assign(args.begin(), args.end());
    call.text.assign(text);
    call.handle = handle;
    call.blendMode = renderer.blendMode();
    call.blendParam = renderer.blendParam();
    call.drawMode = renderer.drawMode();
    call.masked = renderer.maskScreen() != nullptr;
    call.colour = look.colour;
    call.edgeColour = look.edgeColour;
    call.fontSize = look.fontSize;
    call.fontType = look.fontType;
    state.calls.push_back(std::move(call));
}

void internal::pauseDrawRecording(bool paused)
{
    recorder().paused = paused;
}

// Stays true during a pause, since it looks at the recording switch alone.
bool internal::drawRecordingOn()
{
    return recorder().recording;
}

void StartDrawRecording()
{
    recorder().recording = true;
}

void StopDrawRecording()
{
    recorder().recording = false;
}

// Refers to the live list: further recorded draws may reallocate it and clearing empties it, so
// copy whatever has to outlast them.
const std::vector<DrawCall>& RecordedDrawCalls()
{
    return recorder().calls;
}

void ClearRecordedDrawCalls()
{
    recorder().calls.clear();
}

std::vector<unsigned int> ReadBackBuffer()
{
    // The vector is passed by reference to the std::uint32_t overload, which works only while both
    // names mean the same type.
    static_assert(std::is_same_v<unsigned int, std::uint32_t>);
    std::vector<unsigned int> pixels;
    ReadBackBuffer(pixels);
    return pixels;
}

bool ReadBackBuffer(std::vector<std::uint32_t>& pixels)
{
    return internal::activeRenderer().readPixels(pixels);
}

int SaveBackBufferPng(const std::string& path)
{
    std::vector<std::uint32_t> pixels;
    if (!internal::activeRenderer().readPixels(pixels))
        return -1;
    // A screenshot is opaque whatever alpha the drawing left in the buffer.
    for (std::uint32_t& pixel : pixels)
        pixel |= 0xFF000000u;
    constexpr int width = internal::Renderer::kLogicalWidth;
    constexpr int height = internal::Renderer::kLogicalHeight;
    // The surface borrows the pixels without copying them, so the vector must outlive it; a row is
    // width * 4 bytes.
    internal::SurfacePtr surface{SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32,
                                                                    width * 4, SDL_PIXELFORMAT_ARGB8888)};
    if (!surface)
        return -1;
    return IMG_SavePNG(surface.get(), path.c_str()) == 0 ? 0 : -1;
}

} // namespace platform
