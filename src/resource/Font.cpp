/*
 * Reads the game's font file, registers it from memory and creates two lists of font handles, all
 * in the constructor. If the file cannot be read or registered, a message is shown and the default
 * face fills the second list too, so both lists exist either way. getFitHandle then picks a handle
 * by measured width, ladder by index.
 */
#include "resource/Font.h"

#include "platform/frame/MessageBox.h"
#include "platform/system/Files.h"
#include "platform/text/Text.h"

namespace
{

constexpr std::string_view kFontFile = "dat/font/mid-childa_R.ttf";
constexpr std::string_view kFaceName = "MID-CHILDA_Regular";
constexpr int kLadderSizes[] = {2, 4, 8, 16, 24, 32, 40, 48, 56, 64};
constexpr int kFaceSizes[] = {16, 48, 64};
constexpr int kFitWidth = 462;
constexpr int kFitCandidates = 7;

// The whole file, or nothing when it cannot be read.
std::vector<char> readWholeFile(std::string_view path)
{
    std::int64_t size = platform::FileRead_size(path);
    int file = platform::FileRead_open(path, false);
    std::vector<char> bytes;
    if (size > 0 && file != -1) {
        bytes.resize(static_cast<std::size_t>(size));
        // A short read counts as a failure, so the caller never registers part of a font.
        if (platform::FileRead_read(bytes.data(), size, file) != size)
            bytes.clear();
    }
    platform::FileRead_close(file);
    return bytes;
}

} // namespace

Font::Font()
{
    fileBytes = readWholeFile(kFontFile);
    std::uint32_t faceCount = 0;
    bool registered =
        !fileBytes.empty() &&
        platform::AddFontMemResourceEx(fileBytes.data(), static_cast<std::uint32_t>(fileBytes.size()),
                                       nullptr, &faceCount) != 0;
    // Without the game's face every text still needs a font: the default face stands in for it.
    if (!registered) {
        fileBytes.clear();
        platform::MessageBoxA(nullptr, "フォント読込失敗", "", platform::MB_OK);
    }
    for (int size : kLadderSizes)
        sizeLadder.push_back(platform::CreateFontToHandle(
            "", size, 0, platform::DX_FONTTYPE_ANTIALIASING_EDGE_4X4, -1, -1, false, -1));
    std::string_view face = registered ? kFaceName : std::string_view{};
    for (int size : kFaceSizes)
        faceHandles.push_back(platform::CreateFontToHandle(
            face, size, 0, platform::DX_FONTTYPE_ANTIALIASING_4X4, -1, -1, false, -1));
}

// Expects the handles in ascending size: the first one that is too wide ends the search and the
// one before it is the answer. On the ladder, a text 450 pixels wide at size 24 and 600 at size 32
// stops at i = 5 and gets handles[4], size 24. Sizes above 40 lie past the seven candidates.
int Font::getFitHandle(std::string_view text, const std::vector<int>& handles) const
{
    if (handles.size() < kFitCandidates)
        return -1;
    for (int i = 0; i < kFitCandidates; ++i) {
        int width =
            platform::GetDrawStringWidthToHandle(text, static_cast<int>(text.size()), handles[i], false);
        if (width > kFitWidth)
            return handles[i == 0 ? 0 : i - 1];
    }
    return handles[kFitCandidates - 1];
}

int Font::ladder(std::size_t index)
{
    const std::vector<int>& handles = getInstance().sizeLadder;
    return index < handles.size() ? handles[index] : -1;
}
