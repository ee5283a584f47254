#pragma once

#include <optional>
#include <string>
#include <string_view>

// Set-up, start and end, and the frame: the window's messages, the back buffer and its presentation.
namespace platform
{

constexpr int DX_SCREEN_BACK = -2;

// Set-up calls, made before Init; each answers 0.
int SetAlwaysRunFlag(bool flag);
int SetWindowSizeChangeEnableFlag(bool enable, bool fitScreen);
int SetOutApplicationLogValidFlag(bool flag);
int SetFullScreenResolutionMode(int mode);
int SetMainWindowText(std::string_view title);
// Windowed or desktop fullscreen; before Init it chooses how the window opens, after it switches at once.
int ChangeWindowMode(bool windowed);
// Desktop fullscreen now (or, before Init, chosen for the window); false headless.
bool IsFullScreen();
// Called with the new state whenever the player switches fullscreen (F11 or Alt+Enter); null for none.
void SetFullScreenListener(void (*listener)(bool fullscreen));
int SetGraphMode(int width, int height, int colourBits, int refreshRate);
// Window size as a factor of the 1280 x 960 logical screen; a negative rateY means "same as rateX". After
// Init the window is resized at once.
int SetWindowSizeExtendRate(double rateX, double rateY = -1.0);

// Why a window opened now would be seen by nobody (no display to show it on), or nullopt when one can be
// shown. Without a display SDL still opens windows, on a video driver that draws them nowhere.
std::optional<std::string> MissingDisplay();
// Opens the window (or the offscreen target), the audio device and the input devices. 0 on success.
int Init();
// Releases every handle and closes everything Init opened. Answers 0.
int End();

int SetDrawScreen(int screen);
// Handles window and input events; -1 once the window has been closed (headless: frame limit reached).
int ProcessMessage();
// Presents the back buffer; -1 once the window is gone.
int ScreenFlip();
// Clears the whole back buffer to black. Headless, a frame nobody will look at is not cleared.
int ClearDrawScreen();

// Whether the frame of the current loop iteration (the one the next ScreenFlip presents) will be looked at:
// always in a window; headless only with drawAll, when the frame is in the screenshot list, or while the
// draw recorder is on. The game draws a frame only when this holds, and so spends no time on pictures a
// headless run throws away; nothing else in the frame depends on it.
bool FrameWillBeShown();

// Screenshots asked for in the run options that could not be written (the folder is made when missing).
int FailedScreenshotCount();

} // namespace platform
