#pragma once

#include <SDL.h>

#include <initializer_list>
#include <string_view>

// What the platform's other services draw through, and what the frame core starts and stops.
namespace platform::internal
{

// The SDL renderer of the drawing target; null while it is closed.
SDL_Renderer* renderer();
// Draws a texture with the blend mode, draw mode and mask in force. angle in degrees clockwise;
// center relative to dst (null = the middle of dst).
void drawTexture(SDL_Texture* texture, const SDL_Rect* source, const SDL_FRect& destination,
                 double angleDegrees, const SDL_FPoint* center, SDL_RendererFlip flip, bool transFlag);
// The colours and font of a text call, as recorded with it.
struct TextLook {
    unsigned int colour = 0;
    unsigned int edgeColour = 0;
    int fontSize = 0;
    int fontType = -1;
};
// Records a draw call when the recorder is on (see DrawRecord.h).
void recordDraw(const char* operation, std::initializer_list<double> args, int handle = -1,
                std::string_view text = {}, const TextLook& look = {});
// While set, draw calls are not recorded (the platform's own overlay).
void pauseDrawRecording(bool paused);
// Whether the recorder is on (StartDrawRecording without a StopDrawRecording since).
bool drawRecordingOn();

// Release every handle of their kind (End).
void releaseGraphs();
void releaseSoftImages();
void releaseMasks();

} // namespace platform::internal
