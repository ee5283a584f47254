#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Text, UTF-8 everywhere. Lengths passed to the width functions are byte lengths. Texts are drawn with
// their top-left corner at the given point, in the blend and draw mode in force.
namespace platform
{

constexpr int DX_FONTTYPE_NORMAL = 0x00;
constexpr int DX_FONTTYPE_EDGE = 0x01;
constexpr int DX_FONTTYPE_ANTIALIASING_4X4 = 0x12;
constexpr int DX_FONTTYPE_ANTIALIASING_EDGE_4X4 = 0x13;

// The default font: a Japanese-capable face found through fontconfig.
int SetFontSize(int size);
int ChangeFontType(int fontType);
int DrawString(int x, int y, std::string_view text, unsigned int colour, unsigned int edgeColour = 0);
int DrawFormatString(int x, int y, unsigned int colour, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
int GetDrawStringWidth(std::string_view text, int byteLength, bool verticalFlag = false);

// Font handles. An empty fontName means the default face; a name that is neither registered nor known
// to fontconfig falls back to the default face. thick < 0 and edgeSize < 0 mean the defaults.
int CreateFontToHandle(std::string_view fontName, int size, int thick, int fontType = -1, int charSet = -1,
                       int edgeSize = -1, bool italic = false, int handle = -1);
int DeleteFontToHandle(int font);
int GetDrawStringWidthToHandle(std::string_view text, int byteLength, int font, bool verticalFlag = false);
int GetDrawFormatStringWidthToHandle(int font, const char* format, ...) __attribute__((format(printf, 2, 3)));
int DrawStringToHandle(int x, int y, std::string_view text, unsigned int colour, int font,
                       unsigned int edgeColour = 0, bool verticalFlag = false);
int DrawFormatStringToHandle(int x, int y, unsigned int colour, int font, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
int DrawExtendStringFToHandle(float x, float y, double exRateX, double exRateY, std::string_view text,
                              unsigned int colour, int font, unsigned int edgeColour = 0,
                              bool verticalFlag = false);
// Any of the out-pointers may be null.
int GetFontStateToHandle(std::string* fontName, int* size, int* thick, int font, int* fontType = nullptr);

// Registers a font file held in memory so that CreateFontToHandle finds its faces by family name (and
// by "Family_Style"). Answers a non-zero registration on success, 0 on failure; *fontCount receives
// the number of faces registered.
std::uintptr_t AddFontMemResourceEx(const void* data, std::uint32_t size, void* reserved,
                                    std::uint32_t* fontCount);

} // namespace platform
