#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/audio/AudioService.h"
#include "platform/frame/Frame.h"
#include "platform/frame/internal/FrameCore.h"
#include "platform/input/InputService.h"
#include "platform/movie/MovieService.h"
#include "platform/system/Runtime.h"
#include "platform/system/SystemService.h"
#include "platform/system/Utf8Path.h"
#include "platform/text/TextService.h"
#include "platform/video/DrawRecord.h"
#include "platform/video/MovieSource.h"
#include "platform/video/Renderer.h"
#include "platform/video/VideoService.h"

namespace platform
{

namespace
{

struct FrameState {
    bool initialised = false;
    bool quitRequested = false;
    // Screenshots asked for that could not be written, since the process started.
    int failedScreenshots = 0;
    void (*fullScreenListener)(bool) = nullptr;
};

FrameState frame;

// F11, or Enter with Alt held, pressed (not repeated): the same keys switch fullscreen on every screen.
bool isFullScreenToggle(const SDL_Event& event)
{
    if (event.type != SDL_KEYDOWN || event.key.repeat != 0)
        return false;
    const SDL_Scancode key = event.key.keysym.scancode;
    return key == SDL_SCANCODE_F11 || ((key == SDL_SCANCODE_RETURN || key == SDL_SCANCODE_KP_ENTER) &&
                                       (event.key.keysym.mod & KMOD_ALT) != 0);
}

// The window is gone, or (headless) the frame limit has been presented.
bool closed()
{
    const RunOptions& options = CurrentRunOptions();
    return frame.quitRequested ||
           (options.headless && options.frameLimit > 0 && PresentedFrameCount() >= options.frameLimit);
}

bool screenshotWanted(int frameNumber)
{
    const auto& wanted = CurrentRunOptions().screenshotFrames;
    return std::find(wanted.begin(), wanted.end(), frameNumber) != wanted.end();
}

void saveScreenshotIfWanted(int frameNumber)
{
    if (!screenshotWanted(frameNumber))
        return;
    const RunOptions& options = CurrentRunOptions();
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", frameNumber);
    const std::filesystem::path folder = PathFromUtf8(options.screenshotDir);
    const std::string path = Utf8FromPath(folder / name);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "Cannot make the screenshot folder %s: %s\n", options.screenshotDir.c_str(),
                     error.message().c_str());
        ++frame.failedScreenshots;
        return;
    }
    if (SaveBackBufferPng(path) != 0) {
        std::fprintf(stderr, "Cannot write the screenshot %s: %s\n", path.c_str(), SDL_GetError());
        ++frame.failedScreenshots;
    }
}

} // namespace

internal::WindowSetup& internal::windowSetup()
{
    static WindowSetup setup;
    return setup;
}

int SetAlwaysRunFlag(bool)
{
    // The game never pauses when its window loses the focus: nothing here waits for the focus.
    return 0;
}

int SetWindowSizeChangeEnableFlag(bool, bool)
{
    // The window is always opened at a fixed size.
    return 0;
}

int SetOutApplicationLogValidFlag(bool)
{
    // No log file is ever written.
    return 0;
}

int SetFullScreenResolutionMode(int)
{
    // Only the windowed mode exists.
    return 0;
}

int SetMainWindowText(std::string_view title)
{
    internal::windowSetup().title = title;
    return 0;
}

int ChangeWindowMode(bool windowed)
{
    internal::windowSetup().fullscreen = !windowed;
    if (frame.initialised && !IsHeadless() && !internal::activeRenderer().setFullscreen(!windowed)) {
        std::fprintf(stderr, "ferionda: cannot switch fullscreen: %s\n", SDL_GetError());
        internal::windowSetup().fullscreen = internal::activeRenderer().fullscreen();
        return -1;
    }
    return 0;
}

bool IsFullScreen()
{
    return !IsHeadless() && internal::windowSetup().fullscreen;
}

void SetFullScreenListener(void (*listener)(bool fullscreen))
{
    frame.fullScreenListener = listener;
}

int SetGraphMode(int, int, int, int)
{
    // The logical screen is fixed at 1280 x 960, 32-bit; presentation follows the display's refresh.
    return 0;
}

int SetWindowSizeExtendRate(double rateX, double rateY)
{
    internal::WindowSetup& setup = internal::windowSetup();
    setup.scaleX = rateX;
    setup.scaleY = rateY < 0.0 ? rateX : rateY;
    if (frame.initialised)
        internal::activeRenderer().setWindowScale(setup.scaleX, setup.scaleY);
    return 0;
}

int Init()
{
    if (frame.initialised)
        return 0;
    const RunOptions& options = CurrentRunOptions();
    const Uint32 systems = options.headless ? SDL_INIT_EVENTS | SDL_INIT_TIMER
                                            : SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER;
    if (SDL_Init(systems) != 0) {
        std::fprintf(stderr, "Cannot start SDL: %s\n", SDL_GetError());
        return -1;
    }
    IMG_Init(IMG_INIT_PNG);
    const internal::WindowSetup& setup = internal::windowSetup();
    if (!internal::activeRenderer().open(options.headless, setup.title, setup.scaleX, setup.scaleY,
                                         setup.fullscreen)) {
        IMG_Quit();
        SDL_Quit();
        return -1;
    }
    frame.initialised = true;
    frame.quitRequested = false;
    internal::resetPresentedFrames();
    internal::clockStart(options.headless);
    internal::seedRandom(options.seed);
    internal::setMovieOpener(&internal::openMovie);
    // Text, sound and input are not needed to draw a frame: the game goes on without the ones
    // that fail.
    if (!internal::textInit())
        std::fprintf(stderr, "Text drawing is not available.\n");
    if (!internal::audioInit(options))
        std::fprintf(stderr, "Sound is not available.\n");
    if (!internal::inputInit(options.headless))
        std::fprintf(stderr, "Input devices are not available.\n");
    internal::inputBeginFrame(1);
    return 0;
}

std::optional<std::string> MissingDisplay()
{
    const auto isSet = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    const bool driverAsked = isSet("SDL_VIDEODRIVER");
#ifndef _WIN32
    if (!driverAsked && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY"))
        return std::string("DISPLAY and WAYLAND_DISPLAY are unset");
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return std::string("no video device: ") + SDL_GetError();
    const char* current = SDL_GetCurrentVideoDriver();
    const std::string driver = current ? current : "";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The drivers SDL falls back on when no display answers; asked for by name, they are what was wanted.
    if (!driverAsked && (driver == "offscreen" || driver == "dummy"))
        return "no display answers; SDL could only draw to its " + driver + " video driver";
    return std::nullopt;
}

int End()
{
    if (!frame.initialised)
        return 0;
    internal::inputShutdown();
    internal::audioShutdown();
    internal::releaseGraphs();
    internal::releaseSoftImages();
    internal::releaseMasks();
    internal::resetDebugLog();
    internal::textShutdown();
    internal::activeRenderer().close();
    IMG_Quit();
    SDL_Quit();
    frame.initialised = false;
    return 0;
}

int FailedScreenshotCount()
{
    return frame.failedScreenshots;
}

int SetDrawScreen(int screen)
{
    return screen == DX_SCREEN_BACK ? 0 : -1;
}

int ProcessMessage()
{
    if (!frame.initialised)
        return -1;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        internal::inputHandleEvent(event);
        if (isFullScreenToggle(event) && ChangeWindowMode(IsFullScreen()) == 0 && frame.fullScreenListener)
            frame.fullScreenListener(IsFullScreen());
        if (event.type == SDL_QUIT ||
            (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE))
            frame.quitRequested = true;
    }
    return closed() ? -1 : 0;
}

// The n-th flip presents frame n - 1 (the picture of loop iteration n - 1; the first flip shows the
// empty buffer) and prepares iteration n.
int ScreenFlip()
{
    if (!frame.initialised || closed())
        return -1;
    // A frame nobody looks at was not drawn: nothing goes over it and nothing is written. Presenting the
    // empty queue costs nothing and keeps draws made outside the game's frame from piling up in it.
    if (FrameWillBeShown()) {
        internal::drawDebugLog();
        saveScreenshotIfWanted(PresentedFrameCount());
    }
    internal::activeRenderer().present();
    internal::countPresentedFrame();
    if (IsHeadless()) {
        internal::clockAdvanceFrame();
        internal::audioAdvanceFrame();
    }
    internal::inputBeginFrame(PresentedFrameCount());
    return 0;
}

int ClearDrawScreen()
{
    if (!frame.initialised)
        return -1;
    // Blackening 1280 x 960 pixels in software costs more than a play frame's update.
    if (FrameWillBeShown())
        internal::activeRenderer().clear();
    return 0;
}

bool FrameWillBeShown()
{
    const RunOptions& options = CurrentRunOptions();
    return !options.headless || options.drawAll || internal::drawRecordingOn() ||
           screenshotWanted(PresentedFrameCount());
}

} // namespace platform
