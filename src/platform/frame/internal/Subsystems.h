#pragma once

#include <SDL.h>

#include <memory>
#include <string_view>

// The seams between the platform's own parts: the frame core (window, renderer, graphs, ScreenFlip)
// starts and stops the others and hands them what they need each frame.
namespace platform::internal {

// --- Renderer (frame core) ---
SDL_Renderer* renderer();
// Draws a texture with the blend mode, draw mode and mask in force. angle in degrees clockwise;
// center relative to dst (null = the middle of dst).
void drawTexture(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& destination, double angleDegrees,
                 const SDL_FPoint* center, SDL_RendererFlip flip, bool transFlag);
// Records a draw call when the recorder is on (see DrawRecord.h).
void recordDraw(const char* operation, std::initializer_list<double> args, int handle = -1,
                std::string_view text = {});

// --- Movies ---
// A Theora movie decoding into a streaming texture; frames are decoded only when one is due.
class MovieSource {
public:
    virtual ~MovieSource() = default;
    // The texture showing the frame due at nowMs (the game clock, GetNowCount).
    virtual SDL_Texture* textureAt(int nowMs) = 0;
    virtual void play(bool loop, int nowMs) = 0;
    virtual void pause(int nowMs) = 0;
    // 1 playing, 0 paused or finished.
    virtual int state() const = 0;
    virtual int width() const = 0;
    virtual int height() const = 0;
};
// Null when the file is missing or not a Theora movie.
std::unique_ptr<MovieSource> openMovie(std::string_view path);

// --- Text ---
bool textInit();
void textShutdown();

// --- Audio ---
// Headless opens no device; the mixer then advances only through audioAdvanceFrame.
bool audioInit(bool headless);
void audioShutdown();
// Mixes exactly one frame (1/60 s) of samples into nowhere; headless only.
void audioAdvanceFrame();

// --- Input ---
bool inputInit(bool headless);
void inputShutdown();
void inputHandleEvent(const SDL_Event& event);
// Called once per presented frame with the number of the loop iteration about to run (headless script).
void inputBeginFrame(int frameNumber);

} // namespace platform::internal
