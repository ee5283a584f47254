#pragma once

#include <string_view>

// Set-up, frame, timer, random numbers, colours and the on-screen debug log.
namespace platform {

constexpr int DX_SCREEN_BACK = -2;

// Set-up calls, made before Init; each answers 0.
int SetAlwaysRunFlag(bool flag);
int SetWindowSizeChangeEnableFlag(bool enable, bool fitScreen);
int SetOutApplicationLogValidFlag(bool flag);
int SetFullScreenResolutionMode(int mode);
int SetMainWindowText(std::string_view title);
int ChangeWindowMode(bool windowed);
int SetGraphMode(int width, int height, int colourBits, int refreshRate);
// Window size as a factor of the 1280 x 960 logical screen; a negative rateY means "same as rateX".
int SetWindowSizeExtendRate(double rateX, double rateY = -1.0);

// Opens the window (or the offscreen target), the audio device and the input devices. 0 on success.
int Init();
// Releases every handle and closes everything Init opened. Answers 0.
int End();

int SetDrawScreen(int screen);
// Handles window and input events; -1 once the window has been closed (headless: frame limit reached).
int ProcessMessage();
// Presents the back buffer; -1 once the window is gone.
int ScreenFlip();
// Clears the whole back buffer to black.
int ClearDrawScreen();

// Milliseconds since Init (headless: the virtual clock, one frame per ScreenFlip).
int GetNowCount();
// Waits the given milliseconds (headless: returns at once).
int Sleep(int milliseconds);

// Uniform over 0..max inclusive, from one seedable generator.
int GetRand(int max);
void SRand(unsigned int seed);

unsigned int GetColor(int red, int green, int blue);

// Appends formatted text to the on-screen log, shown over every frame from the next ScreenFlip on.
int printfDx(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The on-screen log as it stands (for tests).
std::string_view DebugLogText();

constexpr unsigned int MB_OK = 0;
// A modal message box; headless: written to standard error without waiting.
int MessageBoxA(void* owner, std::string_view text, std::string_view caption, unsigned int type);

} // namespace platform
