/*
 * Gathers printf-style text in one shared buffer and paints its newest lines over the frame.
 * printfDx appends to the buffer, and ScreenFlip has drawDebugLog draw it just before presenting a
 * frame that will be shown. End calls resetDebugLog ahead of textShutdown, so the font is deleted
 * while the text service is still up.
 */
#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/frame/DebugLog.h"
#include "platform/frame/internal/FrameCore.h"
#include "platform/text/Text.h"
#include "platform/video/Graphics.h"
#include "platform/video/Renderer.h"
#include "platform/video/VideoService.h"

namespace platform
{

namespace
{

constexpr int kFontSize = 16;
constexpr int kLineHeight = kFontSize + 2;
constexpr int kMargin = 2;
constexpr unsigned int kTextColour = 0xFFFFFF;
constexpr unsigned int kEdgeColour = 0x000000;

struct DebugLog {
    std::string text;
    // A font of its own, so that the log leaves the default font's size and type alone.
    int font = -1;
};

DebugLog& debugLog()
{
    static DebugLog instance;
    return instance;
}

// Counts a trailing newline as opening one more, empty line, as the drawing loop does: "a\n" gives
// 2.
int lineCount(std::string_view text)
{
    int lines = 1;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

} // namespace

int printfDx(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // vsnprintf uses up the list it is given, so measuring takes a copy and args stays fresh for
    // the writing pass.
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length > 0) {
        std::string& text = debugLog().text;
        const std::size_t oldSize = text.size();
        // The extra byte takes vsnprintf's terminator and is trimmed off afterwards: adding "abc"
        // to 10 characters resizes to 14, then 13.
        text.resize(oldSize + static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data() + oldSize, static_cast<std::size_t>(length) + 1, format, args);
        text.resize(oldSize + static_cast<std::size_t>(length));
    }
    va_end(args);
    return length;
}

std::string_view DebugLogText()
{
    // The view points into the live buffer, so a later printfDx or reset can invalidate it.
    return debugLog().text;
}

// The newest lines that fit on the screen, top-left, unmasked, unblended and unrecorded.
void internal::drawDebugLog()
{
    DebugLog& log = debugLog();
    if (log.text.empty())
        return;
    if (log.font < 0)
        log.font = CreateFontToHandle("", kFontSize, -1, DX_FONTTYPE_EDGE);
    if (log.font < 0)
        return;
    Renderer& renderer = activeRenderer();
    const int blendMode = renderer.blendMode();
    const int blendParam = renderer.blendParam();
    const int drawMode = renderer.drawMode();
    MaskScreen* mask = renderer.maskScreen();
    renderer.setBlendMode(DX_BLENDMODE_NOBLEND, 0);
    renderer.setDrawMode(DX_DRAWMODE_NEAREST);
    renderer.setMaskScreen(nullptr);
    pauseDrawRecording(true);

    const std::string_view text = log.text;
    const int maxLines = (Renderer::kLogicalHeight - 2 * kMargin) / kLineHeight;
    // At a height of 960, (960 - 4) / 18 gives 53 lines, so 60 lines skip the oldest 7; zero or
    // less skips none.
    int skip = lineCount(text) - maxLines;
    int y = kMargin;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        if (skip-- <= 0) {
            DrawStringToHandle(kMargin, y, text.substr(start, end - start), kTextColour, log.font,
                               kEdgeColour);
            y += kLineHeight;
        }
        start = end + 1;
    }

    pauseDrawRecording(false);
    renderer.setMaskScreen(mask);
    renderer.setDrawMode(drawMode);
    renderer.setBlendMode(blendMode, blendParam);
}

void internal::resetDebugLog()
{
    DebugLog& log = debugLog();
    if (log.font >= 0)
        DeleteFontToHandle(log.font);
    log.font = -1;
    log.text.clear();
}

} // namespace platform
