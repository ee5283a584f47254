#pragma once

#include <string_view>

// Pictures, soft images and drawing on the 1280 x 960 logical screen.
// Angles are radians, positive turning clockwise on screen. A blend mode and a draw mode last until changed
// and apply to every draw, text included.
namespace platform
{

constexpr int DX_BLENDMODE_NOBLEND = 0;
constexpr int DX_BLENDMODE_ALPHA = 1;
constexpr int DX_BLENDMODE_ADD = 2;

constexpr int DX_DRAWMODE_NEAREST = 0;
constexpr int DX_DRAWMODE_BILINEAR = 1;

// A PNG picture (with alpha) or a Theora .ogv movie as a graph handle; -1 when missing or unreadable.
int LoadGraph(std::string_view path, bool notUse3DFlag = false);
// A sheet cut into cells, left to right then top to bottom, written to handles[0..allNum-1]. 0 or -1.
int LoadDivGraph(std::string_view path, int allNum, int xNum, int yNum, int cellWidth, int cellHeight,
                 int* handles, bool notUse3DFlag = false);
// Releases a graph handle; also releases a sound handle given to it (the generic release).
int DeleteGraph(int handle, bool logOutFlag = false);
int GetGraphSizeF(int handle, float* width, float* height);

// Soft images: pictures in memory whose pixels can be read.
int LoadSoftImage(std::string_view path);
int GetSoftImageSize(int softImage, int* width, int* height);
int GetPixelSoftImage(int softImage, int x, int y, int* red, int* green, int* blue, int* alpha);
int DeleteSoftImage(int softImage);

// transFlag: honour the picture's own alpha; turnFlag: mirror left to right.
int DrawGraph(int x, int y, int graph, bool transFlag);
int DrawExtendGraph(int x1, int y1, int x2, int y2, int graph, bool transFlag);
// Centred at (x, y), scaled by exRate and turned by angle.
int DrawRotaGraph(int x, int y, double exRate, double angle, int graph, bool transFlag,
                  bool turnFlag = false);
int DrawRotaGraphF(float x, float y, double exRate, double angle, int graph, bool transFlag,
                   bool turnFlag = false);
// The picture's point (centerX, centerY) is placed at (x, y); scale and rotation are about that point.
int DrawRotaGraph2F(float x, float y, float centerX, float centerY, double exRate, double angle, int graph,
                    bool transFlag, bool turnFlag = false);
// A box from (x1, y1) to (x2, y2), the right and bottom edges excluded.
int DrawBox(int x1, int y1, int x2, int y2, unsigned int colour, bool fillFlag);
// The picture centred at (x, y), revealed clockwise from 12 o'clock between startPercent and percent.
int DrawCircleGauge(int centerX, int centerY, double percent, int graph, double startPercent = 0.0);

int SetDrawBlendMode(int blendMode, int blendParam);
int SetDrawMode(int drawMode);
// Output pixels per logical pixel as the picture is shown: 1 headless, 0.5 in a 640 x 480 window, the
// letterboxed picture's scale in fullscreen.
double GetShownScale();

} // namespace platform
